#include "app/dialogs/azimuth_model.h"

#include <cmath>

#include "app/dialogs/dialog_context.h"
#include "app/user_interface.h"
#include "components/text_format.h"
#include "instrument/orv_system.h"

namespace tarvik {

namespace {

constexpr const char* kCaption = "Compass error";

double Wrapped(double degrees) {
    double h = std::fmod(degrees, 360.0);
    if (h < 0.0)
        h += 360.0;
    // A mean a rounding error below 360 reads as north.
    return h >= 360.0 - 1e-9 ? 0.0 : h;
}

}  // namespace

AzimuthModel::AzimuthModel(const DialogContext& context)
    : context_(context), readings_(context.link, context.indicator) {
    if (context.system != nullptr)
        declination_ = context.system->MagneticDeclination();
    Show();
}

std::optional<double> AzimuthModel::TrueMean() const {
    const std::optional<double> mean = average_.Mean();
    if (!mean)
        return std::nullopt;
    return Wrapped(*mean + declination_);
}

void AzimuthModel::Tell(const std::string& text) const {
    if (context_.ui != nullptr)
        context_.ui->MessageBox(text, kCaption);
}

void AzimuthModel::StartStop() {
    if (sampling_ || stop_failed_) {
        Stop();
    } else {
        Start();
    }
    Show();
}

void AzimuthModel::Start() {
    if (!readings_.Start()) {
        // Cancelled at the progress window: the crew knows, and nothing started.
        if (!readings_.Cancelled())
            Tell("Unable to sample compass heading.");
        return;
    }
    // Each Start begins a new average.
    average_.Reset();
    current_.reset();
    line_gone_ = false;
    sampling_ = true;
}

bool AzimuthModel::Stop() {
    sampling_ = false;  // the timer stays stopped whatever the instrument answers
    if (!readings_.Stop()) {
        stop_failed_ = true;
        Show();
        // A wait the crew cancelled needs no box: the status line says the output may go on.
        if (!readings_.Cancelled())
            Tell("Unable to stop sampling compass heading.");
        return false;
    }
    stop_failed_ = false;
    return true;
}

void AzimuthModel::Tick() {
    if (!sampling_)
        return;
    const CompassReadings::Tick tick = readings_.Take();
    for (double h : tick.headings)
        average_.Add(h);
    if (!tick.headings.empty())
        current_ = tick.headings.back();
    line_gone_ = line_gone_ || tick.lineGone;
    Show();
}

bool AzimuthModel::Close() {
    bool may_close = true;
    if (sampling_) {
        may_close = Stop();
    } else if (stop_failed_) {
        // Told once already: the operator closing again means it, and the mean stands.
        stop_failed_ = false;
    }
    Show();
    if (!may_close)
        return false;
    if (const std::optional<double> mean = TrueMean())
        context_.outcome.value = Variant(*mean);
    return true;
}

void AzimuthModel::Show() {
    const auto degrees = [](const std::optional<double>& v) {
        return v ? Format("%.1f", *v) : std::string();
    };
    view_.current = degrees(current_);
    view_.mean = degrees(average_.Mean());
    view_.trueMean = degrees(TrueMean());
    view_.trueMeanLabel = Format("True Mean Heading (declination %.2f deg)", declination_);
    view_.sampling = sampling_;
    view_.button = sampling_ || stop_failed_ ? "Stop" : "Start";
    if (!readings_.HasSampler()) {
        view_.status = "No instrument is connected: the compass cannot be read.";
    } else if (line_gone_) {
        view_.status =
            "The line to the instrument is gone; the mean of the headings received "
            "is kept.";
    } else if (stop_failed_) {
        view_.status =
            "The instrument did not stop its compass output. Close again to close; "
            "the mean is kept.";
    } else if (sampling_) {
        view_.status = Format("Sampling: %d heading(s).", average_.Count());
    } else if (average_.Count() > 0) {
        view_.status = Format("Stopped: the mean of %d heading(s).", average_.Count());
    } else {
        view_.status = "Hold the instrument along the section and press Start.";
    }
}

}  // namespace tarvik
