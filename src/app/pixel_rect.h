#pragma once
// Whole-pixel rectangles and lines of the small drawing models.
namespace tarvik {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

struct PixelLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const PixelLine&) const = default;
};

}  // namespace tarvik
