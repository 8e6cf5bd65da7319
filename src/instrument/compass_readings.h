#pragma once
// The instrument's compass headings through the compass sampler, as the azimuth dialog and
// the compass check take them: the sampler set up over an open link (the start and stop
// texts, two unnamed fields and then "Heading"), and each timer tick's headings in order.
// The start and the stop wait on the instrument under the status indicator (when one is
// given), which shows once the instrument is slow to answer and offers Cancel.
#include <memory>
#include <vector>

#include "components/link/status_indicator.h"
#include "instrument/compass_sampler.h"

namespace tarvik {

class ILink;

class CompassReadings {
  public:
    // Without a link, or with one that has no open port, there is no sampler.
    explicit CompassReadings(ILink* link, std::shared_ptr<IStatusIndicator> indicator = nullptr);

    bool HasSampler() const { return sampler_ != nullptr; }
    // Declares the field layout and starts the output; false when it did not start.
    bool Start();
    // False when the instrument did not come back to its prompt.
    bool Stop();
    // Whether the last Start or Stop failed because the operator cancelled its wait.
    bool Cancelled() const { return cancelled_; }
    // A start or stop waits on the instrument (the window's events run meanwhile); another
    // Start or Stop then fails at once.
    bool Waiting() const { return waiting_; }

    struct Tick {
        std::vector<double> headings;  // in the order they came; records without one skipped
        int skipped = 0;               // records whose "Heading" was not a number
        bool lineGone = false;         // the line failed while reading
    };
    // What came since the last tick: the sampler's Update, then every waiting record. Empty
    // while a start or stop waits (a tick then would take the answer it waits for).
    Tick Take();

    static constexpr const char* kStartText = "Starting compass...";
    static constexpr const char* kStopText = "Stopping compass...";

  private:
    ILink* link_ = nullptr;
    std::shared_ptr<IStatusIndicator> indicator_;
    std::unique_ptr<CompassSampler> sampler_;
    bool waiting_ = false;
    bool cancelled_ = false;
};

}  // namespace tarvik
