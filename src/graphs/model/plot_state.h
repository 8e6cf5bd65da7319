#pragma once
// What a plot and its axes hold between reloads: ranges, steps, colours and the series, which
// refer to the data document's columns without copying them.
#include <cstdint>
#include <string>
#include <vector>

#include "components/double_array.h"

namespace tarvik::graphs {

using Argb = std::uint32_t;

inline constexpr Argb kOpaqueBlack = 0xFF000000;
inline constexpr Argb kOpaqueWhite = 0xFFFFFFFF;

constexpr Argb MakeArgb(int a, int r, int g, int b) {
    return (static_cast<Argb>(a) << 24) | (static_cast<Argb>(r) << 16) |
           (static_cast<Argb>(g) << 8) | static_cast<Argb>(b);
}

struct RectI {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool Contains(int px, int py) const {
        return !Empty() && px >= x && px < x + w && py >= y && py < y + h;
    }
    bool operator==(const RectI&) const = default;
};

struct PointI {
    int x = 0;
    int y = 0;
    bool operator==(const PointI&) const = default;
};

// Stored value to shown value: the column holds metric values, the axis shows the field's
// display unit.
struct UnitMap {
    double scale = 1.0;
    double offset = 0.0;
    double operator()(double v) const { return v * scale + offset; }
};

// One plotted quantity. The arrays belong to the data document (or to the graph for derived bar
// ends); copies share them.
struct GraphSeries {
    std::string name;
    std::string units;
    int count = 0;
    const DoubleArray* x = nullptr;
    const DoubleArray* y = nullptr;
    const DoubleArray* aux1 = nullptr;  // bar start, or the second arrow component
    const DoubleArray* aux2 = nullptr;  // bar end
    UnitMap xUnit;
    UnitMap yUnit;
    bool drawDots = false;
    bool drawLine = true;
    int barStyle = 0;  // 0 none, 1 vertical bars, 2 horizontal bars
    bool drawArrows = false;
    bool smoothing = false;
    bool visible = true;
    float penWidth = 1.0F;
    Argb color = kOpaqueBlack;
    int dashStyle = 0;
    bool warnings = false;
    double warningLevel = 1.0;
    double alertLevel = 10.0;
    Argb warningColor = MakeArgb(255, 255, 165, 0);
    Argb alertColor = MakeArgb(255, 255, 0, 0);
};

// A station marked for a quality alert: its row in the series' arrays and the tip it shows.
struct PlotMark {
    int row = 0;
    std::string tip;
    bool operator==(const PlotMark&) const = default;
};

struct PlotState {
    double xStart = 0.0;
    double xEnd = 10.0;
    double xStep = 1.0;
    double leftBottom = 10.0;
    double leftTop = 0.0;
    double leftStep = 1.0;
    double rightBottom = 10.0;
    double rightTop = 0.0;
    double rightStep = 1.0;
    Argb background = kOpaqueWhite;
    Argb grid = MakeArgb(255, 220, 220, 220);
    Argb text = kOpaqueBlack;
    Argb bottomFill = MakeArgb(255, 128, 128, 128);
    double bottomLevel = -1.0;  // negative: no fill
    Argb legendColor = kOpaqueWhite;
    int legendPosition = 0;  // 0 none, 1 top left, 2 top right, 3 bottom left, 4 bottom right
    bool showGrid = true;
    bool showBorder = true;
    int legendMargin = 3;
    int legendSpacing = 2;
    std::vector<GraphSeries> left;
    std::vector<GraphSeries> right;
    // Stations with a quality alert, drawn as hatched bands in the mark colour.
    std::vector<PlotMark> marks;
    Argb markColor = MakeArgb(255, 255, 0, 0);
    // Boxes last drawn, for hit testing.
    RectI leftLegendBox;
    RectI rightLegendBox;
};

struct AxisState {
    double start = 0.0;  // left or bottom end
    double end = 10.0;   // right or top end
    double step = 1.0;
    int decimals = 1;
    int tickLength = 3;
    Argb tickColor = kOpaqueBlack;
    Argb textColor = kOpaqueBlack;
    std::string title;
};

}  // namespace tarvik::graphs
