/*
 * Limits progress to the range 0 to 1, converts it to degrees and fits the disc into a client
 * rectangle.
 */
#include "app/progress_clock_model.h"

#include <algorithm>

namespace tarvik {

void ProgressClockModel::SetProgress(double fraction) {
    progress_ = fraction > 1.0 ? 1.0 : std::max(fraction, 0.0);
}

double ProgressClockModel::SweepAngle() const {
    const double angle = progress_ * 360.0;
    return angle > 360.0 ? angle - 360.0 : angle;
}

// For 200 by 100 at (0, 0) the radius is 45 and the centre 50, giving a box at (0, 5) of size 90.
PixelRect ProgressClockModel::Disc(int left, int top, int width, int height) {
    const int s = std::min(width, height);
    const int r = static_cast<int>(s * 0.45);
    const int centre = (top + top + height) / 2;
    return {left, centre - r, 2 * r, 2 * r};
}

}  // namespace tarvik
