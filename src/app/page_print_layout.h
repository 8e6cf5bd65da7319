#pragma once
// Where the picture of a page goes on the printed sheet: at the size it has on the screen (the
// printer's dots per inch over the screen's), reduced to 90 % of the printable area when that
// would not fit, keeping its proportions, centred on the printable area.
namespace tarvik {

struct PrintBox {
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    bool operator==(const PrintBox&) const = default;
};

struct PagePrintLayout {
    PrintBox target;      // in printer dots, in the printable area's coordinates
    bool shrunk = false;  // reduced to fit
};

// `picture` in screen pixels; `printable` the printable area in printer dots (its corner is
// where the painter's origin lies). An empty target for an empty picture or area, or a
// resolution that is not positive.
PagePrintLayout LayOutPagePrint(int pictureWidth, int pictureHeight, double screenDpiX,
                                double screenDpiY, double printerDpiX, double printerDpiY,
                                const PrintBox& printable);

// A picture wider than tall prints on a landscape sheet.
inline bool PrintsLandscape(int pictureWidth, int pictureHeight) {
    return pictureWidth > pictureHeight;
}

}  // namespace tarvik
