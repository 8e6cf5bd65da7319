#include "graphs/view/plot_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "graphs/model/plot_geometry.h"
#include "graphs/view/plot_marks_painter.h"

namespace tarvik::graphs {

namespace {

QColor Color(Argb c) {
    return QColor::fromRgba(c);
}

QRect ToQ(RectI r) {
    return QRect(r.x, r.y, r.w, r.h);
}

Qt::PenStyle DashStyle(int style) {
    // Any number outside 1 to 4, including 0, gives a solid line.
    switch (style) {
        case 1:
            return Qt::DashLine;
        case 2:
            return Qt::DotLine;
        case 3:
            return Qt::DashDotLine;
        case 4:
            return Qt::DashDotDotLine;
        default:
            return Qt::SolidLine;
    }
}

// Frames, grid lines, ticks and bars sit on whole pixels; smoothing would spread them over two.
class Crisp {
  public:
    // The former setting is read before the body clears it, so the destructor can put it back. How
    // long smoothing stays off is set by the enclosing braces, which is why several callers open a
    // block just for this object.
    explicit Crisp(QPainter& p) : p_(p), was_(p.testRenderHint(QPainter::Antialiasing)) {
        p_.setRenderHint(QPainter::Antialiasing, false);
    }
    ~Crisp() { p_.setRenderHint(QPainter::Antialiasing, was_); }
    Crisp(const Crisp&) = delete;
    Crisp& operator=(const Crisp&) = delete;

  private:
    QPainter& p_;
    bool was_;
};

QPen DottedPen(Argb color) {
    QPen pen(Color(color), 1.0, Qt::DotLine);
    // A cosmetic pen keeps its width of one device pixel whatever scaling the painter has.
    pen.setCosmetic(true);
    return pen;
}

// A cardinal curve of tension 0.5 through the points, as cubic segments.
QPainterPath CardinalCurve(const std::vector<PointI>& pts) {
    // Reads the first point unconditionally, so the list must not be empty; DrawSeries passes only
    // runs of two or more.
    QPainterPath path(QPointF(pts[0].x, pts[0].y));
    const auto at = [&](std::ptrdiff_t i) {
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(pts.size());
        // Neighbours beyond either end are replaced by the end point itself, so the first and last
        // segments need no special case.
        const PointI& q = pts[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, n - 1))];
        return QPointF(q.x, q.y);
    };
    // The tension divided by the 3 of a Bezier tangent, that is 1/6. For the points (0,0), (30,0),
    // (60,30) the first segment gets the control points (5,0) and (20,-5), and the curve passes
    // through each given point.
    constexpr double k = 0.5 / 3.0;
    for (std::ptrdiff_t i = 0; i + 1 < static_cast<std::ptrdiff_t>(pts.size()); ++i) {
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        path.cubicTo(p1 + (p2 - p0) * k, p2 - (p3 - p1) * k, p2);
    }
    return path;
}

// Connected segments. Drawn as separate lines: a smoothed polyline of thousands of points is
// filled as one outline, many times slower than the line rasteriser.
void DrawPolyline(QPainter& p, const std::vector<PointI>& run) {
    if (p.pen().style() != Qt::SolidLine) {
        // A dash pattern runs along the whole line, not afresh on every segment.
        QPolygon poly(static_cast<int>(run.size()));
        for (std::size_t i = 0; i < run.size(); ++i)
            poly.setPoint(static_cast<int>(i), run[i].x, run[i].y);
        p.drawPolyline(poly);
        return;
    }
    std::vector<QLineF> lines;
    // A run of n points yields n - 1 lines, so a single point draws nothing here.
    lines.reserve(run.size());
    for (std::size_t i = 1; i < run.size(); ++i)
        lines.emplace_back(run[i - 1].x, run[i - 1].y, run[i].x, run[i].y);
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
}

// The symbol of a legend row inside the square.
void DrawSymbol(QPainter& p, const GraphSeries& s, QRect box, QColor color) {
    const int cx = box.center().x();
    const int cy = box.center().y();
    if (s.drawArrows) {
        p.setPen(QPen(color, 2.0));
        p.drawLine(box.left(), cy, cx, box.top());
        p.drawLine(box.right(), cy, cx, box.top());
        p.drawLine(cx, box.top(), cx, box.bottom());
        return;
    }
    if (s.barStyle != 0) {
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(color);
        p.drawRect(box);
        p.setBrush(Qt::NoBrush);
        return;
    }
    if (s.drawLine) {
        p.setPen(QPen(color, s.penWidth, DashStyle(s.dashStyle), Qt::FlatCap));
        p.drawLine(box.left(), cy, box.right(), cy);
    }
    if (s.drawDots) {
        const int d = DotSize(s.penWidth);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRect(cx - d / 2, cy - d / 2, d, d));
        p.setBrush(Qt::NoBrush);
    }
}

}  // namespace

QFont GraphFont(double pointSize) {
    QFont font(QStringLiteral("Sans Serif"));
    // The hint lets Qt choose another sans-serif face where the named family is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

void CTimeSeries::Draw(QPainter& p, int x, int y, int w, int h) {
    PlotState& st = state_;
    rect_ = RectI{x, y, w, h};
    p.save();
    p.setClipRect(QRect(x, y, w, h));
    const PlotScales sc = MakeScales(st, rect_);
    p.fillRect(QRect(x, y, w, h), Color(st.background));
    if (st.bottomLevel >= 0.0) {
        const int row = std::clamp(sc.Left(st.bottomLevel), y, y + h);
        p.fillRect(QRect(x, row, w, y + h - row), Color(st.bottomFill));
    }
    if (st.showGrid) {
        const Crisp crisp(p);
        p.setPen(DottedPen(st.grid));
        const bool useLeft = st.leftBottom != st.leftTop;
        const double a = useLeft ? st.leftBottom : st.rightBottom;
        const double b = useLeft ? st.leftTop : st.rightTop;
        const double step = useLeft ? st.leftStep : st.rightStep;
        for (double v : GridValues(a, b, step)) {
            const int py = sc.Y(useLeft, v);
            p.drawLine(x, py, x + w, py);
        }
        for (double v : GridValues(st.xStart, st.xEnd, st.xStep)) {
            const int px = sc.X(v);
            p.drawLine(px, y, px, y + h);
        }
    }
    for (const GraphSeries& s : st.left)
        DrawSeries(p, s, true);
    for (const GraphSeries& s : st.right)
        DrawSeries(p, s, false);
    DrawPlotMarks(p, st, sc);
    st.leftLegendBox = {};
    st.rightLegendBox = {};
    // A legend over the data (the last stations, say) moves to a corner where it hides none.
    const auto covers = [&](int position) {
        const LegendPlaces pl = PlaceLegends(position, !st.left.empty(), !st.right.empty());
        const RectI boxes[2] = {LegendBox(st.left, pl.left), LegendBox(st.right, pl.right)};
        for (const RectI& box : boxes) {
            for (const GraphSeries& s : st.left)
                if (SeriesMeetsRect(s, sc, true, box))
                    return true;
            for (const GraphSeries& s : st.right)
                if (SeriesMeetsRect(s, sc, false, box))
                    return true;
        }
        return false;
    };
    const LegendPlaces places = PlaceLegends(ClearLegendPosition(st.legendPosition, covers),
                                             !st.left.empty(), !st.right.empty());
    if (places.left != 0)
        st.leftLegendBox = DrawLegend(p, st.left, places.left);
    if (places.right != 0)
        st.rightLegendBox = DrawLegend(p, st.right, places.right);
    p.restore();
    if (st.showBorder) {
        const Crisp crisp(p);
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(x, y, w - 1, h - 1));
    }
}

void CTimeSeries::DrawSeries(QPainter& p, const GraphSeries& s, bool left) {
    if (!SeriesDrawable(s))
        return;
    const PlotScales sc = MakeScales(state_, rect_);
    const int n = std::min<int>(s.count, static_cast<int>(std::min(s.x->Count(), s.y->Count())));
    const int dot = DotSize(s.penWidth);
    const bool dots = DrawsDots(s);
    const QPen outline(Color(state_.background), 1.0);
    const bool needPoints = s.drawArrows || dots || s.barStyle != 0;
    for (int i = 0; needPoints && i < n; ++i) {
        if (!PointValid(s, i))
            continue;
        const auto k = static_cast<std::size_t>(i);
        const QColor level = Color(LevelColor(s, s.yUnit(s.y->Value(k))));
        if (s.drawArrows) {
            std::array<PointI, 6> a{};
            if (ArrowPolyline(s, i, sc, left, a)) {
                p.setPen(QPen(level, 3.0));
                QPolygon poly(6);
                for (int j = 0; j < 6; ++j)
                    poly.setPoint(j, a[static_cast<std::size_t>(j)].x,
                                  a[static_cast<std::size_t>(j)].y);
                p.drawPolyline(poly);
            }
            continue;
        }
        if (s.barStyle != 0) {
            const RectI bar = BarRect(s, i, sc, left);
            if (!bar.Empty()) {
                const Crisp crisp(p);
                p.fillRect(ToQ(bar), level);
                p.setPen(outline);
                p.setBrush(Qt::NoBrush);
                p.drawRect(ToQ(bar));
            }
        }
        if (dots) {
            const int px = sc.X(s.xUnit(s.x->Value(k)));
            const int py = sc.Y(left, s.yUnit(s.y->Value(k)));
            p.setPen(Qt::NoPen);
            p.setBrush(level);
            p.drawEllipse(QRect(px - dot / 2, py - dot / 2, dot, dot));
            p.setBrush(Qt::NoBrush);
        }
    }
    if (s.drawArrows || !s.drawLine)
        return;
    // Round caps close the joints between the separate segments of a wide line.
    QPen pen(Color(s.color), s.penWidth, DashStyle(s.dashStyle),
             s.penWidth > 1.0F ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
    pen.setCosmetic(true);  // widths are device pixels on every paint device
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const std::vector<PointI>& full : LineRuns(s, sc, left)) {
        if (full.size() < 2)
            continue;
        const std::vector<PointI> run = ReduceRun(full);
        // Curves need room between the points; a denser run looks the same drawn straight.
        if (s.smoothing && run.size() == full.size() && run.size() * 3 < std::size_t(rect_.w) + 3)
            p.drawPath(CardinalCurve(run));
        else
            DrawPolyline(p, run);
    }
}

RectI CTimeSeries::LegendBox(const std::vector<GraphSeries>& list, int position) const {
    if (list.empty() || position == 0)
        return {};
    const QFontMetrics fm(font_);
    const int row = fm.height();
    if (list.front().warnings) {
        const GraphSeries& s = list.front();
        const QString units = QString::fromStdString(s.units);
        const QString warn = QString::asprintf("%.1f", s.warningLevel);
        const QString alert = QString::asprintf("%.1f", s.alertLevel);
        int widest = 0;
        for (const QString& t : {QString::fromStdString(s.name), "< " + warn + units,
                                 warn + " to " + alert + units, "> " + alert + units})
            widest = std::max(widest, fm.horizontalAdvance(t));
        return LegendRect(position, rect_, widest + 19, 4 * row + 9, state_.legendMargin);
    }
    const int sp = state_.legendSpacing;
    int widest = 0;
    int rows = 0;
    for (const GraphSeries& s : list) {
        if (!s.visible)
            continue;
        widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(s.name)));
        ++rows;
    }
    if (rows == 0)
        return {};
    return LegendRect(position, rect_, sp + row + widest + sp, sp + rows * (row + sp),
                      state_.legendMargin);
}

RectI CTimeSeries::DrawLegend(QPainter& p, const std::vector<GraphSeries>& list, int position) {
    const RectI box = LegendBox(list, position);
    if (box.Empty())
        return {};
    if (list.front().warnings)
        return DrawLevelLegend(p, list.front(), box);
    const QFontMetrics fm(font_);
    const int sp = state_.legendSpacing;
    const int row = fm.height();
    const int widest = box.w - 2 * sp - row;
    {
        const Crisp crisp(p);
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(Color(state_.legendColor));
        p.drawRect(ToQ(box));
    }
    p.setBrush(Qt::NoBrush);
    p.setFont(font_);
    int y = box.y + sp;
    const int symbol = std::max(2, row - 2 * sp);
    for (const GraphSeries& s : list) {
        if (!s.visible)
            continue;
        DrawSymbol(p, s, QRect(box.x + sp, y + sp, symbol, symbol), Color(s.color));
        p.setPen(Qt::black);
        p.drawText(QRect(box.x + sp + row, y, widest + sp, row), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(s.name));
        y += row + sp;
    }
    return box;
}

RectI CTimeSeries::DrawLevelLegend(QPainter& p, const GraphSeries& s, const RectI& box) {
    const QFontMetrics fm(font_);
    const QString units = QString::fromStdString(s.units);
    const QString warn = QString::asprintf("%.1f", s.warningLevel);
    const QString alert = QString::asprintf("%.1f", s.alertLevel);
    const QString lines[4] = {QString::fromStdString(s.name), "< " + warn + units,
                              warn + " to " + alert + units, "> " + alert + units};
    const int widest = box.w - 19;
    const int row = fm.height();
    {
        const Crisp crisp(p);
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(Qt::white);
        p.drawRect(ToQ(box));
    }
    p.setBrush(Qt::NoBrush);
    p.setFont(font_);
    const Argb colours[3] = {s.color, s.warningColor, s.alertColor};
    for (int i = 0; i < 4; ++i) {
        const int y = box.y + 2 + i * (row + 1);
        if (i > 0)
            DrawSymbol(p, s, QRect(box.x + 3, y + 2, 10, row - 4), Color(colours[i - 1]));
        p.setPen(Qt::black);
        p.drawText(QRect(box.x + (i > 0 ? 16 : 3), y, widest + 2, row),
                   Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    return box;
}

void CXAxis::Draw(QPainter& p, int x, int y, int w, int h) const {
    const AxisState& a = state_;
    p.save();
    p.setFont(font_);
    const QFontMetrics fm(font_);
    // A step of 0 means no ticks or labels; the title is still drawn.
    if (a.step != 0.0) {
        const RectI r{x, y, w, h};
        for (double v : TickValues(a.start, a.end, a.step)) {
            const int px = XAxisPixel(a, r, v);
            p.setPen(DottedPen(a.tickColor));
            {
                // The block ends before the label, so only the tick loses its smoothing.
                const Crisp crisp(p);
                p.drawLine(px, y, px, y + a.tickLength);
            }
            const QString label = QString::fromStdString(AxisLabel(v, a.decimals));
            const int lw = fm.horizontalAdvance(label);
            p.setPen(Color(a.textColor));
            // Centres the label under its tick with one spare pixel at each side: a label 20 wide
            // at pixel 100 gets a rectangle from 89 to 111.
            p.drawText(QRect(px - lw / 2 - 1, y + a.tickLength, lw + 2, fm.height()),
                       Qt::AlignCenter, label);
        }
    }
    if (!a.title.empty()) {
        p.setPen(Color(a.textColor));
        const QString title = QString::fromStdString(a.title);
        const int tw = fm.horizontalAdvance(title);
        // Centred near the bottom edge, kept clear of the tick labels above it.
        const int top = std::max(y + a.tickLength + fm.height(), y + h - fm.height());
        p.drawText(QRect(x + w / 2 - tw / 2 - 1, top, tw + 2, fm.height()), Qt::AlignCenter, title);
    }
    p.restore();
}

// Draws either side's axis from the same state. left_ puts ticks on the right edge of the
// rectangle and labels to their left; otherwise both are mirrored, so the ticks are on the edge
// facing the plot.
void CYAxis::Draw(QPainter& p, int x, int y, int w, int h) const {
    const AxisState& a = state_;
    p.save();
    p.setFont(font_);
    const QFontMetrics fm(font_);
    if (a.step != 0.0) {
        const RectI r{x, y, w, h};
        for (double v : TickValues(a.start, a.end, a.step)) {
            const int py = YAxisPixel(a, r, v);
            const QString label = QString::fromStdString(AxisLabel(v, a.decimals));
            p.setPen(DottedPen(a.tickColor));
            {
                const Crisp crisp(p);
                if (left_)
                    p.drawLine(x + w - a.tickLength, py, x + w, py);
                else
                    p.drawLine(x, py, x + a.tickLength, py);
            }
            p.setPen(Color(a.textColor));
            const int lw = fm.horizontalAdvance(label) + 2;
            if (left_)
                p.drawText(
                    QRect(x + w - a.tickLength - lw - 1, py - fm.height() / 2, lw, fm.height()),
                    Qt::AlignRight | Qt::AlignVCenter, label);
            else
                p.drawText(QRect(x + a.tickLength + 2, py - fm.height() / 2, lw, fm.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }
    if (!a.title.empty()) {
        p.setPen(Color(a.textColor));
        const QString title = QString::fromStdString(a.title);
        const int fontSize = fm.height();
        // The centre line of the upright title. With a font height of 16 and an axis 60 wide it
        // lies 9 pixels from the left edge on a left axis, and 60 - 32 + 8 = 36 pixels on a right
        // one.
        const int cx = left_ ? x + fontSize / 2 + 1 : x + w - 2 * fontSize + fontSize / 2;
        // The origin moves to the middle of the title column before the turn, because rotation is
        // about the origin. After it the painter's x direction runs up the page, so the text reads
        // upwards and its rectangle is h wide and one line high.
        p.translate(cx, y + h / 2);
        p.rotate(-90);
        p.drawText(QRect(-h / 2, -fontSize / 2, h, fontSize), Qt::AlignCenter, title);
    }
    // Undoes the translation and rotation too, so whatever the caller paints next is upright
    // again.
    p.restore();
}

}  // namespace tarvik::graphs
