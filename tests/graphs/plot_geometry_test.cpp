#include "graphs/model/plot_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvik::graphs {
namespace {

DoubleArray Array(std::initializer_list<double> values) {
    DoubleArray a;
    for (double v : values)
        a.Append(v);
    return a;
}

TEST(PlotTicks, RangeZeroToTenStepTwo) {
    EXPECT_EQ(TickValues(0, 10, 2), (std::vector<double>{0, 2, 4, 6, 8, 10}));
    // The grid never draws the lower end.
    EXPECT_EQ(GridValues(0, 10, 2), (std::vector<double>{2, 4, 6, 8, 10}));
    std::vector<std::string> labels;
    for (double v : TickValues(0, 10, 2))
        labels.push_back(AxisLabel(v, 1));
    EXPECT_EQ(labels, (std::vector<std::string>{"0.0", "2.0", "4.0", "6.0", "8.0", "10.0"}));
}

TEST(PlotTicks, StepZeroGivesNothingAndReversedRangesGiveTheSameValues) {
    EXPECT_TRUE(TickValues(0, 10, 0).empty());
    EXPECT_TRUE(GridValues(0, 10, 0).empty());
    EXPECT_EQ(TickValues(10, 0, 2), TickValues(0, 10, 2));
    // Ticks are whole multiples of the step inside the range, not steps counted from its start:
    // -0.2625 to 5.25 begins at 0, and 0.5 to 12.5 with step 2 begins at 2.
    EXPECT_EQ(TickValues(-0.2625, 5.25, 1), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(TickValues(0.5, 12.5, 2), (std::vector<double>{2, 4, 6, 8, 10, 12}));
    // A tiny negative remainder would print as -0.0 if its sign were kept.
    EXPECT_EQ(AxisLabel(-1e-17, 1), "0.0");
    EXPECT_EQ(AxisLabel(-1.25, 2), "-1.25");
}

TEST(PlotTicks, ReversedAxisPutsTheLabelsTheOtherWay) {
    AxisState a;
    a.start = 10;
    a.end = 0;
    const RectI r{0, 0, 100, 20};
    EXPECT_EQ(XAxisPixel(a, r, 10), 0);
    EXPECT_EQ(XAxisPixel(a, r, 0), 100);
    AxisState v;  // vertical: start at the bottom
    v.start = 0;
    v.end = 10;
    EXPECT_EQ(YAxisPixel(v, RectI{0, 10, 20, 100}, 0), 110);
    EXPECT_EQ(YAxisPixel(v, RectI{0, 10, 20, 100}, 10), 10);
}

TEST(PlotScalesMap, TruncatedPixelsAndAnEmptyRightRange) {
    PlotState p;
    p.xStart = 0;
    p.xEnd = 10;
    p.leftBottom = 0;
    p.leftTop = 10;
    p.rightBottom = p.rightTop = 3;
    const PlotScales s = MakeScales(p, RectI{50, 10, 100, 200});
    EXPECT_EQ(s.X(0), 50);
    // 50 + 2.55 * 10 is 75.5, and the pixel is cut to 75, not rounded to 76.
    EXPECT_EQ(s.X(2.55), 75);
    EXPECT_EQ(s.Left(10), 10);
    EXPECT_EQ(s.Left(0), 210);
    EXPECT_EQ(s.Left(5), 110);
    // The right range is empty, 3 to 3; a factor of 1 stands in for a division by zero.
    EXPECT_EQ(s.rightFactor, 1.0);
}

struct SeriesFixture {
    SeriesFixture() {
        plot.xStart = 0;
        plot.xEnd = 10;
        plot.leftBottom = 0;
        plot.leftTop = 10;
        scales = MakeScales(plot, RectI{0, 0, 100, 100});
        // The series points at this object's own arrays, so a fixture must not be copied or moved.
        // With 100 pixels for ten units, value v lies at x = 10v and y = 100 - 10v.
        s.x = &x;
        s.y = &y;
        s.count = static_cast<int>(x.Count());
    }
    DoubleArray x = Array({1, 2, 3, 4, 5});
    DoubleArray y = Array({1, 2, 3, 4, 5});
    PlotState plot;
    PlotScales scales;
    GraphSeries s;
};

TEST(PlotSeries, AMaskedPointSplitsTheLine) {
    SeriesFixture f;
    f.y.SetMissing(2);
    const auto runs = LineRuns(f.s, f.scales, true);
    ASSERT_EQ(runs.size(), 2U);
    EXPECT_EQ(runs[0], (std::vector<PointI>{{10, 90}, {20, 80}}));
    EXPECT_EQ(runs[1], (std::vector<PointI>{{40, 60}, {50, 50}}));
}

TEST(PlotSeries, LevelColoursDotSizeAndDisplayUnits) {
    SeriesFixture f;
    f.s.warnings = true;
    f.s.warningLevel = 2;
    f.s.alertLevel = 4;
    EXPECT_EQ(LevelColor(f.s, 1.9), f.s.color);
    // Both limits are inclusive, and at 4.0, where both are reached, the alert colour wins.
    EXPECT_EQ(LevelColor(f.s, 2.0), f.s.warningColor);
    EXPECT_EQ(LevelColor(f.s, 4.0), f.s.alertColor);
    f.s.warnings = false;
    EXPECT_EQ(LevelColor(f.s, 9.0), f.s.color);
    EXPECT_EQ(DotSize(1.0F), 5);
    EXPECT_EQ(DotSize(2.0F), 8);

    f.s.yUnit = UnitMap{2.0, 0.0};  // shown values are twice the stored ones
    EXPECT_EQ(LineRuns(f.s, f.scales, true)[0][1], (PointI{20, 60}));
}

TEST(PlotSeries, VerticalAndHorizontalBars) {
    SeriesFixture f;
    DoubleArray a1 = Array({0.5, 1.5, 2.5, 3.5, 4.5});
    DoubleArray a2 = Array({1.5, 2.5, 3.5, 4.5, 5.5});
    f.s.aux1 = &a1;
    f.s.aux2 = &a2;
    f.s.barStyle = 1;
    // Value 2 stands 20 pixels high on the zero row; the edges 1.5 and 2.5 give x from 15 to 25.
    // Style 2 turns this round, with the edges on the left axis.
    EXPECT_EQ(BarRect(f.s, 1, f.scales, true), (RectI{15, 80, 10, 20}));
    f.s.barStyle = 2;
    EXPECT_EQ(BarRect(f.s, 1, f.scales, true), (RectI{0, 75, 20, 10}));
    f.s.barStyle = 0;
    EXPECT_TRUE(BarRect(f.s, 1, f.scales, true).Empty());
}

TEST(PlotSeries, ArrowFromTheZeroRowAlongTheVector) {
    SeriesFixture f;
    std::array<PointI, 6> a{};
    // Without a second component the arrow points along the value: up on screen.
    ASSERT_TRUE(f.s.x && ArrowPolyline(f.s, 2, f.scales, true, a));
    EXPECT_EQ(a[0], (PointI{30, 100}));
    EXPECT_EQ(a[3], (PointI{30, 70}));  // length 30 pixels upward
    EXPECT_EQ(a[1], (PointI{30, 73}));
    // With a second component: (-s*y, s*aux1).
    DoubleArray second = Array({0, 0, 0, 0, 0});
    f.s.aux1 = &second;
    ASSERT_TRUE(ArrowPolyline(f.s, 2, f.scales, true, a));
    // s is the pixel factor of the left axis, negative since rows grow downward: -(-10) * 3 is 30
    // to the right, and the zero second component adds no height.
    EXPECT_EQ(a[3], (PointI{60, 100}));  // s = -10: vector (30, 0)
    f.y.SetMissing(2);
    EXPECT_FALSE(ArrowPolyline(f.s, 2, f.scales, true, a));
}

TEST(PlotLegend, PositionsAndSplitLists) {
    const RectI plot{50, 10, 400, 200};
    EXPECT_EQ(LegendRect(1, plot, 80, 30, 3), (RectI{53, 13, 80, 30}));
    // The box keeps 3 pixels from the edges: 50 + 400 - 80 - 3 = 367, and for the lower row 10 +
    // 200 - 30 - 3 = 177.
    EXPECT_EQ(LegendRect(2, plot, 80, 30, 3), (RectI{367, 13, 80, 30}));
    EXPECT_EQ(LegendRect(3, plot, 80, 30, 3), (RectI{53, 177, 80, 30}));
    EXPECT_EQ(LegendRect(4, plot, 80, 30, 3), (RectI{367, 177, 80, 30}));
    // With both lists present they share the chosen row, left list left and right list right. A
    // single list takes the chosen corner itself, and 0 marks a legend that is not shown.
    EXPECT_EQ(PlaceLegends(2, true, true).left, 1);
    EXPECT_EQ(PlaceLegends(2, true, true).right, 2);
    EXPECT_EQ(PlaceLegends(3, true, true).right, 4);
    EXPECT_EQ(PlaceLegends(3, false, true).right, 3);
    EXPECT_EQ(PlaceLegends(3, false, true).left, 0);
    EXPECT_EQ(PlaceLegends(0, true, true).left, 0);
}

// The fixture's line runs from (10, 90) to (50, 50) on a 100 x 100 plot.
TEST(PlotLegend, ALegendOverTheDataMovesToAFreeCorner) {
    SeriesFixture f;
    const RectI bottomRight{60, 60, 35, 35};
    const RectI overLine{35, 50, 20, 20};  // between the points (40, 60) and (50, 50)
    EXPECT_FALSE(SeriesMeetsRect(f.s, f.scales, true, bottomRight));
    EXPECT_TRUE(SeriesMeetsRect(f.s, f.scales, true, overLine));
    // A segment that crosses a box with neither end in it.
    EXPECT_TRUE(SegmentMeetsRect({0, 50}, {100, 50}, RectI{40, 40, 20, 20}));
    EXPECT_FALSE(SegmentMeetsRect({0, 0}, {100, 10}, RectI{40, 40, 20, 20}));
    EXPECT_TRUE(SegmentMeetsRect({50, 0}, {50, 100}, RectI{40, 40, 20, 20}));

    // A lone point hidden by the box counts.
    f.s.drawLine = false;
    EXPECT_TRUE(SeriesMeetsRect(f.s, f.scales, true, RectI{38, 58, 4, 4}));
    EXPECT_FALSE(SeriesMeetsRect(f.s, f.scales, true, RectI{60, 0, 40, 30}));

    // Bottom right (4) covers data: top right is tried first, then bottom left.
    const auto covered = [](std::initializer_list<int> hidden) {
        return [hidden](int position) {
            return std::find(hidden.begin(), hidden.end(), position) != hidden.end();
        };
    };
    EXPECT_EQ(ClearLegendPosition(4, covered({4})), 2);
    EXPECT_EQ(ClearLegendPosition(4, covered({4, 2})), 3);
    EXPECT_EQ(ClearLegendPosition(4, covered({4, 2, 3})), 1);
    EXPECT_EQ(ClearLegendPosition(1, covered({1})), 3);
    EXPECT_EQ(ClearLegendPosition(4, covered({})), 4);
    EXPECT_EQ(ClearLegendPosition(4, covered({1, 2, 3, 4})), 4);  // nowhere better: as chosen
    EXPECT_EQ(ClearLegendPosition(0, covered({0})), 0);
}

TEST(PlotLayout, VerticalAxesWidenTheirMarginForTheLabelsAndTheTitle) {
    // "100.00" 36 pixels wide, lines 14 high, ticks 3: the left title at the outer edge.
    const int left = VerticalAxisWidth(true, 3, 36, 14);
    EXPECT_EQ(left, 1 + 14 + 4 + 3 + 1 + 36 + 2);
    const int right = VerticalAxisWidth(false, 3, 36, 14);
    EXPECT_EQ(right, 3 + 1 + 36 + 2 + 4 + 28);
    EXPECT_EQ(VerticalAxisWidth(true, 3, 0, 14), 0);  // an axis without labels
    const Margins m = FitAxes(Margins{50, 10, 50, 30}, left, 0);
    EXPECT_EQ(m.left, left);
    EXPECT_EQ(m.right, 50);
    EXPECT_EQ(FitAxes(Margins{80, 10, 50, 30}, left, right).left, 80);
}

TEST(PlotLayout, AreasAndHitTesting) {
    const GraphLayout g = LayoutGraph(600, 300, Margins{50, 10, 50, 30});
    EXPECT_EQ(g.plot, (RectI{50, 10, 500, 260}));
    EXPECT_EQ(g.bottomAxis, (RectI{50, 270, 500, 30}));
    EXPECT_EQ(g.leftAxis, (RectI{0, 10, 50, 260}));
    EXPECT_EQ(g.rightAxis, (RectI{550, 10, 50, 260}));
    PlotState p;
    p.leftLegendBox = RectI{60, 20, 50, 20};
    // This point is inside the plot as well, so the legend has to be tested first.
    EXPECT_EQ(HitTest(g, p, 70, 25), GraphRegion::LeftLegend);
    EXPECT_EQ(HitTest(g, p, 300, 100), GraphRegion::Plot);
    EXPECT_EQ(HitTest(g, p, 10, 100), GraphRegion::LeftAxis);
    EXPECT_EQ(HitTest(g, p, 580, 100), GraphRegion::RightAxis);
    EXPECT_EQ(HitTest(g, p, 300, 290), GraphRegion::BottomAxis);
    EXPECT_EQ(HitTest(g, p, 5, 295), GraphRegion::None);
}

}  // namespace
}  // namespace tarvik::graphs

namespace tarvik::graphs {
namespace {

TEST(PlotRunReduction, OnePixelColumnKeepsFirstExtremesAndLast) {
    const std::vector<PointI> run{{1, 5}, {2, 5}, {2, 9}, {2, 1}, {2, 4}, {2, 6}, {3, 7}};
    // In column 2 the first, largest, smallest and last rows are kept in their original order and
    // only row 4 goes. The vertical stroke covers the same pixels, and the joins to the
    // neighbouring columns stay the same.
    EXPECT_EQ(ReduceRun(run),
              (std::vector<PointI>{{1, 5}, {2, 5}, {2, 9}, {2, 1}, {2, 6}, {3, 7}}));
    // Nothing to drop: every point on its own column.
    const std::vector<PointI> sparse{{1, 1}, {2, 2}, {3, 3}};
    EXPECT_EQ(ReduceRun(sparse), sparse);
    // A column whose first point is its lowest keeps the first and the highest once each.
    EXPECT_EQ(ReduceRun({{4, 1}, {4, 3}}), (std::vector<PointI>{{4, 1}, {4, 3}}));
}

}  // namespace
}  // namespace tarvik::graphs
