#pragma once
// The instrument's compass headings through the compass sampler, as the azimuth dialog and
// the compass check take them: the sampler set up over an open link (the start and stop
// texts, two unnamed fields and then "Heading"), and each timer tick's headings in order.
#include <memory>
#include <vector>

#include "instrument/compass_sampler.h"

namespace tarvik {

class ILink;

class CompassReadings {
  public:
    // Without a link, or with one that has no open port, there is no sampler.
    explicit CompassReadings(ILink* link);

    bool HasSampler() const { return sampler_ != nullptr; }
    // Declares the field layout and starts the output; false when it did not start.
    bool Start();
    // False when the instrument did not come back to its prompt.
    bool Stop();

    struct Tick {
        std::vector<double> headings;  // in the order they came; records without one skipped
        int skipped = 0;               // records whose "Heading" was not a number
        bool lineGone = false;         // the line failed while reading
    };
    // What came since the last tick: the sampler's Update, then every waiting record.
    Tick Take();

  private:
    std::unique_ptr<CompassSampler> sampler_;
};

}  // namespace tarvik
