#pragma once
// The mean of compass headings by their sine and cosine sums, so that 350 and 10 degrees
// average to 0, not 180.
#include <optional>

namespace tarvik {

// 90 - atan2(cos sum / n, sin sum / n) in degrees, in [0, 360); 0 when n is not above 0.
double MeanHeading(int count, double sin_sum, double cos_sum);

class HeadingAverage {
  public:
    void Reset() { *this = HeadingAverage(); }
    void Add(double heading_degrees);
    int Count() const { return count_; }
    double SinSum() const { return sin_sum_; }
    double CosSum() const { return cos_sum_; }
    // None before the first heading.
    std::optional<double> Mean() const;

  private:
    int count_ = 0;
    double sin_sum_ = 0.0;
    double cos_sum_ = 0.0;
};

}  // namespace tarvik
