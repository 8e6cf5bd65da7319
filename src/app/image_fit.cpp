/*
 * Scales a picture by one common factor and centres it.
 */
#include "app/image_fit.h"

#include <algorithm>

namespace tarvik {

PixelRect FitImage(const PixelRect& area, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0 || area.w <= 0 || area.h <= 0)
        return {};
    // The larger ratio makes both sides fit: 200 by 100 in a 100 by 100 area gives f = 2, so 100
    // by 50 at y offset 25.
    const double f = std::max(static_cast<double>(imageHeight) / area.h,
                              static_cast<double>(imageWidth) / area.w);
    const double w = imageWidth / f, h = imageHeight / f;
    return {static_cast<int>(area.x + (area.w - w) / 2),
            static_cast<int>(area.y + (area.h - h) / 2), static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace tarvik
