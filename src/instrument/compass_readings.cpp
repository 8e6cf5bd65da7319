#include "instrument/compass_readings.h"

#include <cmath>

#include "components/component_error.h"
#include "components/link/link.h"
#include "instrument/wait_indicator.h"

namespace tarvik {

namespace {

struct SetForScope {
    explicit SetForScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~SetForScope() { flag_ = false; }
    SetForScope(const SetForScope&) = delete;
    SetForScope& operator=(const SetForScope&) = delete;
    bool& flag_;
};

}  // namespace

CompassReadings::CompassReadings(ILink* link, std::shared_ptr<IStatusIndicator> indicator)
    : link_(link), indicator_(std::move(indicator)) {
    if (link == nullptr || link->Port() == nullptr || !link->Port()->IsOpen())
        return;
    sampler_ = std::make_unique<CompassSampler>();
    sampler_->SetLink(link);
    sampler_->SetStartCommand("compass cont", "");
    sampler_->SetStopCommand(" ");
}

bool CompassReadings::Start() {
    if (waiting_)
        return false;
    cancelled_ = false;
    if (!sampler_)
        return false;
    sampler_->ClearFields();
    sampler_->SkipField();
    sampler_->SkipField();
    sampler_->AddField("Heading");
    const SetForScope waiting(waiting_);
    const WaitIndicator indicator(link_, indicator_, kStartText);
    bool started = false;
    try {
        started = sampler_->Start();
    } catch (const ComponentError&) {
        started = false;
    }
    if (!started) {
        cancelled_ = indicator.Cancelled();
        // The command may have gone out: an instrument slow to echo it may begin its output.
        try {
            sampler_->Break();
        } catch (const ComponentError&) {
            // A line that is gone carries no output.
        }
    }
    return started;
}

bool CompassReadings::Stop() {
    if (waiting_)
        return false;
    cancelled_ = false;
    if (!sampler_)
        return true;
    const SetForScope waiting(waiting_);
    const WaitIndicator indicator(link_, indicator_, kStopText);
    bool stopped = false;
    try {
        stopped = sampler_->Stop();
    } catch (const ComponentError&) {
        stopped = false;
    }
    cancelled_ = !stopped && indicator.Cancelled();
    return stopped;
}

CompassReadings::Tick CompassReadings::Take() {
    Tick tick;
    if (!sampler_ || waiting_)
        return tick;
    try {
        sampler_->Update();
    } catch (const ComponentError&) {
        // The records already queued still count; the caller hears that the line is gone.
        tick.lineGone = true;
    }
    while (sampler_->HasRecords()) {
        const std::shared_ptr<CompassRecord> record = sampler_->NextRecord();
        if (!record)
            continue;
        const Variant heading = record->Value("Heading");
        // A compass with no reading sends a placeholder, which is no heading of 0 degrees.
        if (!heading.IsNumeric() || !std::isfinite(heading.ToDouble())) {
            ++tick.skipped;
            continue;
        }
        tick.headings.push_back(heading.ToDouble());
    }
    return tick;
}

}  // namespace tarvik
