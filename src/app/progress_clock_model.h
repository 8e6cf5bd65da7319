#pragma once
// The station's progress clock without drawing: a disc that fills clockwise from twelve
// o'clock as the collection proceeds.
#include <cstdint>

#include "app/pixel_rect.h"

namespace tarvik {

class ProgressClockModel {
  public:
    static constexpr std::uint32_t kBackground = 0xFFFFFFFFu;
    static constexpr std::uint32_t kDisc = 0xFF0000FFu;
    static constexpr std::uint32_t kFill = 0xFFDCDCDCu;
    static constexpr std::uint32_t kOutline = 0xFF000000u;
    // Twelve o'clock, with angles counted clockwise from three o'clock.
    static constexpr double kStartAngle = 270.0;

    // Above 1 shows a full disc; below 0 an empty one.
    void SetProgress(double fraction);
    double Progress() const { return progress_; }
    // Degrees swept clockwise from twelve o'clock.
    double SweepAngle() const;
    // The disc's bounding box in a client rectangle.
    static PixelRect Disc(int left, int top, int width, int height);

  private:
    double progress_ = 0.0;
};

}  // namespace tarvik
