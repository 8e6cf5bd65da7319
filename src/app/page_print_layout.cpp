#include "app/page_print_layout.h"

#include <algorithm>

namespace tarvik {

PagePrintLayout LayOutPagePrint(int pictureWidth, int pictureHeight, double screenDpiX,
                                double screenDpiY, double printerDpiX, double printerDpiY,
                                const PrintBox& printable) {
    PagePrintLayout out;
    if (pictureWidth <= 0 || pictureHeight <= 0 || printable.w <= 0.0 || printable.h <= 0.0 ||
        !(screenDpiX > 0.0) || !(screenDpiY > 0.0) || !(printerDpiX > 0.0) || !(printerDpiY > 0.0))
        return out;
    // The size the page has on the screen, in the printer's dots.
    double w = pictureWidth * printerDpiX / screenDpiX;
    double h = pictureHeight * printerDpiY / screenDpiY;
    if (w > printable.w || h > printable.h) {
        const double scale = std::min(0.9 * printable.w / w, 0.9 * printable.h / h);
        w *= scale;
        h *= scale;
        out.shrunk = true;
    }
    out.target = {printable.x + (printable.w - w) / 2.0, printable.y + (printable.h - h) / 2.0, w,
                  h};
    return out;
}

}  // namespace tarvik
