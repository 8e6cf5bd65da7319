#pragma once
// Where a picture goes in an area: it fills the area in one direction, keeps its proportions
// and is centred in the other; a small picture is enlarged.
#include "app/pixel_rect.h"

namespace tarvik {

// An empty rectangle when the picture or the area is empty.
PixelRect FitImage(const PixelRect& area, int imageWidth, int imageHeight);

}  // namespace tarvik
