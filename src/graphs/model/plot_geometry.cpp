#include "graphs/model/plot_geometry.h"

#include <algorithm>
#include <cmath>

#include "components/text_format.h"

namespace tarvik::graphs {

PlotScales MakeScales(const PlotState& plot, RectI rect) {
    PlotScales s;
    s.x0 = rect.x;
    s.y0 = rect.y;
    s.w = rect.w;
    s.h = rect.h;
    s.xStart = plot.xStart;
    // A range of zero width would divide by zero, so the factor falls back to 1.
    s.xFactor = plot.xEnd != plot.xStart ? rect.w / (plot.xEnd - plot.xStart) : 1.0;
    s.leftTop = plot.leftTop;
    // The top value lands on y0 and the bottom value on y0 + h, whichever is larger. With top 10,
    // bottom 0 and h 200 the factor is -20, so value 5 lies 100 pixels below y0.
    s.leftFactor =
        plot.leftBottom != plot.leftTop ? rect.h / (plot.leftBottom - plot.leftTop) : 1.0;
    s.rightTop = plot.rightTop;
    s.rightFactor =
        plot.rightBottom != plot.rightTop ? rect.h / (plot.rightBottom - plot.rightTop) : 1.0;
    return s;
}

namespace {

// The first multiple to try: one step below the lower end, so that rounding toward zero never
// skips a line.
double FirstMultiple(double lo, double step) {
    return std::trunc(lo / step - 1.0);
}

// The multiples of the step between the two ends, the lower end itself when asked.
std::vector<double> Multiples(double a, double b, double step, bool withLowerEnd) {
    std::vector<double> out;
    // Written as a negation so that a NaN step is refused along with zero and negative ones; an
    // infinite end would never let the loop finish.
    if (!(step > 0.0) || !std::isfinite(a) || !std::isfinite(b))
        return out;
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    for (double k = FirstMultiple(lo, step);; k += 1.0) {
        // Multiplying afresh keeps rounding errors from adding up. For ends 10 and 0 with step
        // 2.5, k starts at -1: -2.5 is skipped, 0 is kept only for ticks, then 2.5 to 10 follow
        // and 12.5 ends the loop.
        const double v = k * step;
        if (v > hi)
            break;
        if (v > lo || (withLowerEnd && v == lo))
            out.push_back(v);
    }
    return out;
}

}  // namespace

std::vector<double> GridValues(double a, double b, double step) {
    return Multiples(a, b, step, false);
}

std::vector<double> TickValues(double a, double b, double step) {
    return Multiples(a, b, step, true);
}

std::string AxisLabel(double value, int decimals) {
    const std::string format = Format("%%.%df", std::clamp(decimals, 0, 15));
    std::string text = FormatV(format, {value});
    // A tick a rounding error below zero reads as zero, not "-0.0".
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

int XAxisPixel(const AxisState& axis, RectI rect, double v) {
    const double span = axis.end - axis.start;
    return static_cast<int>(rect.x + (span != 0.0 ? (v - axis.start) * rect.w / span : 0.0));
}

// The axis end is the top, so the span is negative on a rising axis. For 0 to 10 over 200 pixels,
// 2.5 gives -7.5 * 200 / -10 = 150 pixels below the top.
int YAxisPixel(const AxisState& axis, RectI rect, double v) {
    const double span = axis.start - axis.end;
    return static_cast<int>(rect.y + (span != 0.0 ? (v - axis.end) * rect.h / span : 0.0));
}

bool PointValid(const GraphSeries& s, int i) {
    const auto k = static_cast<std::size_t>(i);
    return k < s.x->Count() && k < s.y->Count() && s.x->MaskAt(k) != 0 && s.y->MaskAt(k) != 0 &&
           s.x->Value(k) != kMissingValue && s.y->Value(k) != kMissingValue;
}

bool SeriesDrawable(const GraphSeries& s) {
    if (s.count <= 0 || !s.x || !s.y || s.x->Count() == 0 || s.y->Count() == 0)
        return false;
    return s.x->Minimum().has_value() && s.y->Minimum().has_value();
}

bool DrawsDots(const GraphSeries& s) {
    // A series drawn by levels shows them on its dots: its line alone is one colour, which
    // would read as the lowest level whatever the stations carry.
    if (s.drawDots || s.warnings)
        return true;
    const int n = std::min<int>(s.count, static_cast<int>(std::min(s.x->Count(), s.y->Count())));
    int valid = 0;
    for (int i = 0; i < n && valid < 2; ++i) {
        if (PointValid(s, i))
            ++valid;
    }
    return valid == 1;
}

int DotSize(float penWidth) {
    return static_cast<int>(penWidth * 3.0F + 2.0F);
}

Argb LevelColor(const GraphSeries& s, double shownY) {
    // Alert is tested before warning because a value past both levels must get the alert colour;
    // reaching a level exactly counts.
    if (s.warnings && shownY >= s.alertLevel)
        return s.alertColor;
    if (s.warnings && shownY >= s.warningLevel)
        return s.warningColor;
    return s.color;
}

namespace {

RectI Span(int a0, int a1, int b0, int b1) {
    return RectI{std::min(a0, a1), std::min(b0, b1), std::abs(a1 - a0), std::abs(b1 - b0)};
}

}  // namespace

RectI BarRect(const GraphSeries& s, int i, const PlotScales& sc, bool left) {
    if (s.barStyle == 0 || !s.aux1 || !s.aux2 || !PointValid(s, i))
        return {};
    const auto k = static_cast<std::size_t>(i);
    if (k >= s.aux1->Count() || k >= s.aux2->Count() || !s.aux1->IsValid(k) || !s.aux2->IsValid(k))
        return {};
    const double x = s.xUnit(s.x->Value(k));
    const double y = s.yUnit(s.y->Value(k));
    // Style 1 spans aux1 to aux2 along x and rises from shown zero to y, so its ends use the x
    // unit. Any other non-zero style lies along x from zero, and its ends use the y unit.
    if (s.barStyle == 1) {
        return Span(sc.X(s.xUnit(s.aux1->Value(k))), sc.X(s.xUnit(s.aux2->Value(k))),
                    sc.Y(left, 0.0), sc.Y(left, y));
    }
    return Span(sc.X(0.0), sc.X(x), sc.Y(left, s.yUnit(s.aux1->Value(k))),
                sc.Y(left, s.yUnit(s.aux2->Value(k))));
}

bool ArrowPolyline(const GraphSeries& s, int i, const PlotScales& sc, bool left,
                   std::array<PointI, 6>& out) {
    if (!PointValid(s, i))
        return false;
    const auto k = static_cast<std::size_t>(i);
    const double f = sc.YFactor(left);
    const double y = s.yUnit(s.y->Value(k));
    double vx = 0.0;
    double vy = f * y;
    // Without a valid second component the arrow stands upright from the zero line to y. With one,
    // y becomes the horizontal part and aux1 the vertical: factor -20, y 2 and aux1 1 give (40,
    // -20), right and up, length 44.
    if (s.aux1 && k < s.aux1->Count() && s.aux1->IsValid(k)) {
        vx = -f * y;
        vy = f * s.yUnit(s.aux1->Value(k));
    }
    const int length = static_cast<int>(std::hypot(vx, vy));
    const double angle = std::atan2(vy, vx);
    const double c = std::cos(angle);
    const double sn = std::sin(angle);
    const PointI base{sc.X(s.xUnit(s.x->Value(k))), sc.Y(left, 0.0)};
    const double L = length;
    // Laid out along a horizontal arrow: shaft, one barb, tip, other barb, back to the shaft. The
    // loop below rotates it to the angle.
    const std::array<std::array<double, 2>, 6> offsets{
        {{0, 0}, {L - 3, 0}, {L - 5, -3}, {L, 0}, {L - 5, 3}, {L - 3, 0}}};
    for (std::size_t j = 0; j < offsets.size(); ++j) {
        const double ox = offsets[j][0];
        const double oy = offsets[j][1];
        out[j] = PointI{base.x + static_cast<int>(std::lround(ox * c - oy * sn)),
                        base.y + static_cast<int>(std::lround(ox * sn + oy * c))};
    }
    return true;
}

std::vector<std::vector<PointI>> LineRuns(const GraphSeries& s, const PlotScales& sc, bool left) {
    std::vector<std::vector<PointI>> runs;
    std::vector<PointI> run;
    const int n = std::min<int>(s.count, static_cast<int>(std::min(s.x->Count(), s.y->Count())));
    run.reserve(static_cast<std::size_t>(n));
    const double* xs = s.x->Data();
    const double* ys = s.y->Data();
    const std::uint8_t* xm = s.x->Mask();
    const std::uint8_t* ym = s.y->Mask();
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (xm[k] == 0 || ym[k] == 0 || xs[k] == kMissingValue || ys[k] == kMissingValue) {
            if (!run.empty())
                runs.push_back(std::move(run));
            run.clear();
            continue;
        }
        run.push_back(PointI{sc.X(s.xUnit(xs[k])), sc.Y(left, s.yUnit(ys[k]))});
    }
    if (!run.empty())
        runs.push_back(std::move(run));
    return runs;
}

std::vector<PointI> ReduceRun(const std::vector<PointI>& run) {
    std::vector<PointI> out;
    out.reserve(std::min<std::size_t>(run.size(), 4096));
    std::size_t i = 0;
    while (i < run.size()) {
        std::size_t j = i;
        std::size_t lo = i;
        std::size_t hi = i;
        while (j + 1 < run.size() && run[j + 1].x == run[i].x) {
            ++j;
            if (run[j].y < run[lo].y)
                lo = j;
            if (run[j].y > run[hi].y)
                hi = j;
        }
        // First, the extremes in their order, last; each index once.
        std::size_t picks[4] = {i, std::min(lo, hi), std::max(lo, hi), j};
        std::size_t last = run.size();
        for (std::size_t k : picks) {
            if (k != last)
                out.push_back(run[k]);
            last = k;
        }
        i = j + 1;
    }
    return out;
}

bool SegmentMeetsRect(PointI a, PointI b, RectI r) {
    if (r.Empty())
        return false;
    // Clipped against the four sides (Liang and Barsky); some part left means it passes.
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(a.x - r.x), static_cast<double>(r.x + r.w - a.x),
                         static_cast<double>(a.y - r.y), static_cast<double>(r.y + r.h - a.y)};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool SeriesMeetsRect(const GraphSeries& s, const PlotScales& sc, bool left, RectI box) {
    if (!SeriesDrawable(s) || box.Empty())
        return false;
    const int n = std::min<int>(s.count, static_cast<int>(std::min(s.x->Count(), s.y->Count())));
    const int reach = DotSize(s.penWidth) / 2 + 1;
    const RectI near{box.x - reach, box.y - reach, box.w + 2 * reach, box.h + 2 * reach};
    for (int i = 0; i < n; ++i) {
        if (!PointValid(s, i))
            continue;
        const auto k = static_cast<std::size_t>(i);
        const PointI pt{sc.X(s.xUnit(s.x->Value(k))), sc.Y(left, s.yUnit(s.y->Value(k)))};
        if (near.Contains(pt.x, pt.y))
            return true;
        const RectI bar = BarRect(s, i, sc, left);
        if (!bar.Empty() && bar.x < box.x + box.w && box.x < bar.x + bar.w &&
            bar.y < box.y + box.h && box.y < bar.y + bar.h)
            return true;
    }
    if (s.drawArrows || !s.drawLine)
        return false;
    for (const std::vector<PointI>& run : LineRuns(s, sc, left)) {
        for (std::size_t i = 1; i < run.size(); ++i) {
            if (SegmentMeetsRect(run[i - 1], run[i], box))
                return true;
        }
    }
    return false;
}

int ClearLegendPosition(int chosen, const std::function<bool(int position)>& covers) {
    if (chosen < 1 || chosen > 4 || !covers(chosen))
        return chosen;
    // The same side at the other end first, then the other side.
    const int vertical = chosen <= 2 ? chosen + 2 : chosen - 2;
    const int horizontal = chosen % 2 == 1 ? chosen + 1 : chosen - 1;
    const int diagonal = 5 - chosen;
    for (int position : {vertical, horizontal, diagonal}) {
        if (!covers(position))
            return position;
    }
    return chosen;
}

LegendPlaces PlaceLegends(int position, bool hasLeft, bool hasRight) {
    if (position < 1 || position > 4)
        return {};
    // Two legends share the chosen edge, left list on the left: position 4 gives 3 and 4.
    if (hasLeft && hasRight)
        return position <= 2 ? LegendPlaces{1, 2} : LegendPlaces{3, 4};
    return LegendPlaces{hasLeft ? position : 0, hasRight ? position : 0};
}

RectI LegendRect(int position, RectI plot, int width, int height, int margin) {
    const int left = plot.x + margin;
    const int right = plot.x + plot.w - margin - width;
    const int top = plot.y + margin;
    const int bottom = plot.y + plot.h - margin - height;
    switch (position) {
        case 1:
            return {left, top, width, height};
        case 2:
            return {right, top, width, height};
        case 3:
            return {left, bottom, width, height};
        case 4:
            return {right, bottom, width, height};
        default:
            return {};
    }
}

GraphLayout LayoutGraph(int width, int height, const Margins& m) {
    GraphLayout g;
    // A window smaller than its margins gets an empty plot instead of a negative size.
    const int pw = std::max(0, width - m.left - m.right);
    const int ph = std::max(0, height - m.top - m.bottom);
    g.plot = {m.left, m.top, pw, ph};
    g.bottomAxis = {m.left, height - m.bottom, pw, m.bottom};
    g.leftAxis = {0, m.top, m.left, ph};
    g.rightAxis = {width - m.right, m.top, m.right, ph};
    return g;
}

int VerticalAxisWidth(bool left, int tickLength, int widestLabel, int lineHeight) {
    if (widestLabel <= 0)
        return 0;
    constexpr int kGap = 4;
    // Labels are drawn two pixels wider than measured, a pixel off the tick.
    const int labels = tickLength + 1 + widestLabel + 2;
    return left ? 1 + lineHeight + kGap + labels : labels + kGap + 2 * lineHeight;
}

Margins FitAxes(Margins given, int leftNeeds, int rightNeeds) {
    given.left = std::max(given.left, leftNeeds);
    given.right = std::max(given.right, rightNeeds);
    return given;
}

GraphRegion HitTest(const GraphLayout& layout, const PlotState& plot, int x, int y) {
    // Legends lie inside the plot, so they are tested before it. A box still empty contains no
    // point.
    if (plot.leftLegendBox.Contains(x, y))
        return GraphRegion::LeftLegend;
    if (plot.rightLegendBox.Contains(x, y))
        return GraphRegion::RightLegend;
    if (layout.plot.Contains(x, y))
        return GraphRegion::Plot;
    if (layout.leftAxis.Contains(x, y))
        return GraphRegion::LeftAxis;
    if (layout.rightAxis.Contains(x, y))
        return GraphRegion::RightAxis;
    if (layout.bottomAxis.Contains(x, y))
        return GraphRegion::BottomAxis;
    return GraphRegion::None;
}

}  // namespace tarvik::graphs
