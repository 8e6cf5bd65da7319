#include "instrument/compass_coverage.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

double Wrapped(double degrees) {
    double h = std::fmod(degrees, 360.0);
    return h < 0.0 ? h + 360.0 : h;
}

// The step from a to b the short way round, in (-180, 180].
double Step(double a, double b) {
    double d = std::fmod(b - a, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d <= -180.0)
        d += 360.0;
    return d;
}

}  // namespace

void CompassCoverage::Add(double heading_degrees) {
    if (!std::isfinite(heading_degrees))
        return;
    const double h = Wrapped(heading_degrees);
    if (last_) {
        const double step = Step(*last_, h);
        unwrapped_ += step;
        if (last_step_) {
            const double second = step - *last_step_;
            second_squares_ += second * second;
            ++seconds_;
        }
        last_step_ = step;
    }
    last_ = h;
    ++count_;
    // The turn the reading belongs to, by how far the instrument has turned either way: the
    // first 360 degrees are turn 0, the next turn 1, and so on. A sector counts once for a
    // turn, however long the instrument rests in it or jitters on its edge; one a turn missed
    // is made up by a later turn.
    const int turn = std::min(static_cast<int>(std::fabs(unwrapped_) / 360.0), 31);
    auto sector = static_cast<std::size_t>(h / 10.0);
    if (sector >= static_cast<std::size_t>(kSectors))
        sector = 0;
    const unsigned bit = 1u << static_cast<unsigned>(turn);
    if ((turns_seen_[sector] & bit) == 0) {
        turns_seen_[sector] |= bit;
        covered_[sector] = std::min(covered_[sector] + 1, kTurns);
    }
}

int CompassCoverage::SectorsCovered() const {
    int n = 0;
    for (int c : covered_)
        n += c >= kTurns ? 1 : 0;
    return n;
}

double CompassCoverage::Turned() const {
    return std::fabs(unwrapped_);
}

std::optional<double> CompassCoverage::Spread() const {
    if (seconds_ <= 0)
        return std::nullopt;
    return std::sqrt(second_squares_ / seconds_ / 6.0);
}

}  // namespace tarvik
