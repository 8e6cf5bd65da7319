/*
 * Averages compass headings as unit vectors: Add sums sines and cosines, and MeanHeading turns the
 * sums back into an angle.
 */
#include "instrument/heading_average.h"

#include <cmath>

namespace tarvik {

double MeanHeading(int count, double sin_sum, double cos_sum) {
    if (count <= 0)
        return 0.0;
    // The cosine is y and the sine is x, giving an angle counted from east, which 90 minus it
    // turns into a heading. For 270 degrees atan2(0, -1) is 180, 90 - 180 is -90, and adding 360
    // restores 270.
    const double y = cos_sum / count;
    const double x = sin_sum / count;
    double mean = 90.0 - std::atan2(y, x) * 57.29577951;
    if (mean < 0.0)
        mean += 360.0;
    // A mean a rounding error below 360 (350 and 10 degrees) is north, not 360.
    if (mean >= 360.0 - 1e-9)
        mean = 0.0;
    return mean;
}

void HeadingAverage::Add(double heading_degrees) {
    ++count_;
    sin_sum_ += std::sin(heading_degrees * 0.0174532925199433);
    cos_sum_ += std::cos(heading_degrees * 0.0174532925199433);
}

std::optional<double> HeadingAverage::Mean() const {
    if (count_ <= 0)
        return std::nullopt;
    return MeanHeading(count_, sin_sum_, cos_sum_);
}

}  // namespace tarvik
