#include "instrument/compass_readings.h"

#include <cmath>

#include "components/component_error.h"
#include "components/link/link.h"

namespace tarvik {

CompassReadings::CompassReadings(ILink* link) {
    if (link == nullptr || link->Port() == nullptr || !link->Port()->IsOpen())
        return;
    sampler_ = std::make_unique<CompassSampler>();
    sampler_->SetLink(link);
    sampler_->SetStartCommand("compass cont", "");
    sampler_->SetStopCommand(" ");
}

bool CompassReadings::Start() {
    if (!sampler_)
        return false;
    sampler_->ClearFields();
    sampler_->SkipField();
    sampler_->SkipField();
    sampler_->AddField("Heading");
    try {
        return sampler_->Start();
    } catch (const ComponentError&) {
        return false;
    }
}

bool CompassReadings::Stop() {
    if (!sampler_)
        return true;
    try {
        return sampler_->Stop();
    } catch (const ComponentError&) {
        return false;
    }
}

CompassReadings::Tick CompassReadings::Take() {
    Tick tick;
    if (!sampler_)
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
