#include "sim/compass_model.h"

#include <cmath>

#include "components/text_format.h"

namespace tarvik::sim {

namespace {

double Wrapped(double degrees) {
    double h = std::fmod(degrees, 360.0);
    if (h < 0.0)
        h += 360.0;
    return h >= 360.0 ? 0.0 : h;
}

}  // namespace

CompassModel::CompassModel(double heading_degrees, double noise_degrees, std::uint64_t seed)
    : base_(Wrapped(heading_degrees)),
      noise_(noise_degrees < 0.0 ? 0.0 : noise_degrees),
      rng_(seed ^ 0xc0a55) {}

void CompassModel::SetHeading(double degrees, Clock::time_point now) {
    base_ = Wrapped(degrees);
    since_ = now;
}

void CompassModel::SetTurnRate(double degrees_per_second, Clock::time_point now) {
    base_ = Heading(now);
    since_ = now;
    rate_ = degrees_per_second;
}

double CompassModel::Heading(Clock::time_point at) const {
    if (rate_ == 0.0)
        return base_;
    const double seconds = std::chrono::duration<double>(at - since_).count();
    return Wrapped(base_ + rate_ * seconds);
}

std::string CompassModel::Reading(Clock::time_point at) {
    const int n = sequence_++;
    if (drop_ > 0) {
        --drop_;
        return Format("HPR %d --- %.1f %.1f\r\n", n, 0.0, 0.0);
    }
    double heading = Heading(at);
    if (noise_ > 0.0)
        heading = Wrapped(heading + std::normal_distribution<double>(0.0, noise_)(rng_));
    // "%.1f" of 359.96 would read 360.0, which the compass never says.
    if (heading >= 359.95)
        heading = 0.0;
    return Format("HPR %d %.1f %.1f %.1f\r\n", n, heading, 0.0, 0.0);
}

}  // namespace tarvik::sim
