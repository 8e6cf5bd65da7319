// Where the picture of a page lands on the sheet.
#include <gtest/gtest.h>

#include "app/page_print_layout.h"

namespace tarvik {
namespace {

struct Case {
    const char* name;
    int w, h;
    double screenDpi, printerDpi;
    PrintBox printable;
    PrintBox target;
    bool shrunk;
};

TEST(PagePrintLayout, ScreenSizeElseNinetyPercentOfThePrintableAreaCentred) {
    const Case cases[] = {
        // A small panel at 96 dpi on 600 dpi: 6.25 printer dots a pixel, centred.
        {"fits at its screen size",
         400,
         300,
         96,
         600,
         {100, 100, 4760, 6816},
         {100 + (4760 - 2500) / 2.0, 100 + (6816 - 1875) / 2.0, 2500, 1875},
         false},
        // A 1920-pixel page would be 12,000 dots on a 4,960-dot A4 width: shrunk to 90 %.
        {"wider than the sheet",
         1920,
         1080,
         96,
         600,
         {0, 0, 4960, 7016},
         {(4960 - 4464) / 2.0, (7016 - 2511) / 2.0, 4464, 2511},
         true},
        // A tall page is bounded by the height.
        {"taller than the sheet",
         300,
         2000,
         96,
         300,
         {50, 50, 2400, 3300},
         {50 + (2400 - 445.5) / 2.0, 50 + (3300 - 2970) / 2.0, 445.5, 2970},
         true},
        // A printer coarser than the screen: still the screen's size, never enlarged to fill.
        {"coarse printer", 960, 480, 192, 96, {0, 0, 1000, 800}, {260, 280, 480, 240}, false},
        {"no picture", 0, 300, 96, 600, {0, 0, 4960, 7016}, {}, false},
        {"no printable area", 400, 300, 96, 600, {0, 0, 0, 7016}, {}, false},
        {"no resolution", 400, 300, 0, 600, {0, 0, 4960, 7016}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PagePrintLayout l = LayOutPagePrint(c.w, c.h, c.screenDpi, c.screenDpi, c.printerDpi,
                                                  c.printerDpi, c.printable);
        EXPECT_NEAR(l.target.x, c.target.x, 1e-6);
        EXPECT_NEAR(l.target.y, c.target.y, 1e-6);
        EXPECT_NEAR(l.target.w, c.target.w, 1e-6);
        EXPECT_NEAR(l.target.h, c.target.h, 1e-6);
        EXPECT_EQ(l.shrunk, c.shrunk);
    }
    EXPECT_TRUE(PrintsLandscape(1366, 700));
    EXPECT_FALSE(PrintsLandscape(700, 700));
}

}  // namespace
}  // namespace tarvik
