#include "app/dialogs/compass_check_model.h"

#include "app/dialogs/dialog_context.h"
#include "components/text_format.h"

namespace tarvik {

CompassCheckModel::CompassCheckModel(const DialogContext& context)
    : readings_(context.link, context.indicator) {
    Show();
}

void CompassCheckModel::StartFinish() {
    if (Sampling()) {
        StopSampling();
        Judge();
    } else {
        Start();
    }
    Show();
}

void CompassCheckModel::Start() {
    coverage_ = CompassCoverage();
    silent_ticks_ = 0;
    view_.result.clear();
    if (!readings_.HasSampler()) {
        Fail("No instrument is connected: connect it before checking its compass.");
        return;
    }
    if (!readings_.Start()) {
        Fail(readings_.Cancelled() ? "The compass check was cancelled."
                                   : "Unable to sample compass heading.");
        return;
    }
    view_.state = CompassCheckState::Sampling;
}

void CompassCheckModel::StopSampling() {
    // A line that is gone cannot stop anything; the check ends all the same.
    (void)readings_.Stop();
}

void CompassCheckModel::Tick() {
    // A tick while the stop waits (the window's events run meanwhile) would stop it again.
    if (!Sampling() || readings_.Waiting())
        return;
    const CompassReadings::Tick tick = readings_.Take();
    for (double h : tick.headings)
        coverage_.Add(h);
    if (tick.lineGone) {
        StopSampling();
        Fail("The line to the instrument is gone.");
    } else if (coverage_.Count() == 0 && ++silent_ticks_ >= kSilentTicks) {
        StopSampling();
        Fail("No compass headings came from the instrument.");
    } else if (coverage_.Complete()) {
        StopSampling();
        Judge();
    }
    Show();
}

void CompassCheckModel::Close() {
    if (Sampling()) {
        StopSampling();
        Fail("The compass check was cancelled.");
    }
    Show();
}

void CompassCheckModel::Judge() {
    if (coverage_.Count() == 0) {
        Fail("No compass headings came from the instrument.");
        return;
    }
    if (!coverage_.Complete()) {
        Fail(
            Format("Not every 10 deg sector was passed in both turns (%d of %d were): turn the "
                   "instrument slowly through two full turns.",
                   coverage_.SectorsCovered(), CompassCoverage::kSectors));
        return;
    }
    const double spread = coverage_.Spread().value_or(0.0);
    if (spread > CompassCoverage::kMaxSpread) {
        Fail(
            Format("The headings were not steady: their spread is %.1f deg, more than %.1f deg. "
                   "Keep the instrument level and away from iron, and turn it slowly.",
                   spread, CompassCoverage::kMaxSpread));
        return;
    }
    view_.state = CompassCheckState::Passed;
    view_.result = Format(
        "Compass check passed: every 10 deg sector was passed in both turns "
        "and the headings were steady (spread %.1f deg).\n%s",
        spread, kCalibrationUnchanged);
}

void CompassCheckModel::Fail(const std::string& reason) {
    view_.state = CompassCheckState::Failed;
    view_.result = "Compass check not passed: " + reason + "\n" + kCalibrationUnchanged;
}

void CompassCheckModel::Show() {
    for (int s = 0; s < CompassCoverage::kSectors; ++s)
        view_.coverage[static_cast<std::size_t>(s)] = coverage_.Covered(s);
    view_.heading = coverage_.Last();
    const std::optional<double> spread = coverage_.Spread();
    view_.spread = spread ? Format("Heading spread: %.1f deg", *spread) : std::string();
    const bool sampling = Sampling();
    view_.button = sampling ? "Finish" : "Start";
    view_.close = sampling ? "Cancel" : "Close";
    if (sampling) {
        view_.progress = Format("Turned %.0f of %d deg; %d of %d sectors passed in both turns.",
                                coverage_.Turned(), 360 * CompassCoverage::kTurns,
                                coverage_.SectorsCovered(), CompassCoverage::kSectors);
    } else if (view_.state == CompassCheckState::Ready) {
        view_.progress =
            "Hold the instrument level, press Start, then turn it slowly through two "
            "full turns (about a minute).";
    } else {
        view_.progress = "Press Start to check again.";
    }
}

}  // namespace tarvik
