#pragma once
// The arithmetic of drawing a plot: value-to-pixel scales, grid and tick values, labels, dots,
// level colours, bars, arrows, line runs and legend boxes. The painter only strokes what these
// return.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "graphs/model/plot_state.h"

namespace tarvik::graphs {

// Pixel scales of a plot rectangle. Pixel values are truncated to integers.
struct PlotScales {
    int x0 = 0;
    int y0 = 0;
    int w = 0;
    int h = 0;
    double xStart = 0.0, xFactor = 1.0;
    double leftTop = 0.0, leftFactor = 1.0;
    double rightTop = 0.0, rightFactor = 1.0;

    int X(double v) const { return static_cast<int>(x0 + (v - xStart) * xFactor); }
    int Left(double v) const { return static_cast<int>(y0 + (v - leftTop) * leftFactor); }
    int Right(double v) const { return static_cast<int>(y0 + (v - rightTop) * rightFactor); }
    int Y(bool left, double v) const { return left ? Left(v) : Right(v); }
    double YFactor(bool left) const { return left ? leftFactor : rightFactor; }
};

PlotScales MakeScales(const PlotState& plot, RectI rect);

// Grid lines of the plot: multiples of the step strictly above the lower end, not above the
// upper one. A step of 0 gives none.
std::vector<double> GridValues(double a, double b, double step);
// Tick values of an axis: multiples of the step from the lower end to the upper one, both
// included. A step of 0 gives none.
std::vector<double> TickValues(double a, double b, double step);
// "%.<decimals>f" of the value.
std::string AxisLabel(double value, int decimals);
// Pixel position of an axis value: horizontal from the left, vertical from the top.
int XAxisPixel(const AxisState& axis, RectI rect, double v);
int YAxisPixel(const AxisState& axis, RectI rect, double v);

// A point is drawn only when both its x and y are valid and neither is the missing-value
// marker.
bool PointValid(const GraphSeries& s, int i);
// The series has something to draw at all.
bool SeriesDrawable(const GraphSeries& s);
// Dots at the valid points: asked for, a series drawn by levels (the dots carry them), or the
// only way to show a series with one valid point (a line needs two).
bool DrawsDots(const GraphSeries& s);
int DotSize(float penWidth);
Argb LevelColor(const GraphSeries& s, double shownY);

// The bar of point i (bar style 1 or 2); an empty rectangle when the point has no bar.
RectI BarRect(const GraphSeries& s, int i, const PlotScales& sc, bool left);
// The six-point arrow polyline of point i; false when the point is not valid.
bool ArrowPolyline(const GraphSeries& s, int i, const PlotScales& sc, bool left,
                   std::array<PointI, 6>& out);
// Runs of consecutive valid points; an invalid point ends a run.
std::vector<std::vector<PointI>> LineRuns(const GraphSeries& s, const PlotScales& sc, bool left);

// A run with several points on one pixel column keeps, per column, its first, lowest, highest
// and last point in their order: the stroke looks the same and costs no more than the width.
std::vector<PointI> ReduceRun(const std::vector<PointI>& run);

// Where the left and right lists' legends go for a chosen position (0 for a list that is empty
// or not drawn).
struct LegendPlaces {
    int left = 0;
    int right = 0;
};
LegendPlaces PlaceLegends(int position, bool hasLeft, bool hasRight);
// The box of a legend of the given size at a position 1 to 4 within the plot.
RectI LegendRect(int position, RectI plot, int width, int height, int margin);

// Whether the segment from a to b passes through the rectangle.
bool SegmentMeetsRect(PointI a, PointI b, RectI r);
// Whether anything drawn for the series (a dot, a bar, a line, an arrow's foot) lies in the box.
bool SeriesMeetsRect(const GraphSeries& s, const PlotScales& sc, bool left, RectI box);
// The corner a legend goes to: the chosen one, unless `covers` says its boxes would hide data
// and another corner's would not (tried: the same side at the other end, the other side at
// the same end, the opposite corner).
int ClearLegendPosition(int chosen, const std::function<bool(int position)>& covers);

// The window's areas from its client size and margins.
struct GraphLayout {
    RectI plot;
    RectI bottomAxis;
    RectI leftAxis;
    RectI rightAxis;
};
struct Margins {
    int left = 50;
    int top = 10;
    int right = 50;
    int bottom = 30;
};
GraphLayout LayoutGraph(int width, int height, const Margins& m);

// The width a vertical axis needs so that its title (one line of text, turned upright) stays
// clear of its widest tick label: the left title sits at the outer edge, the right one two
// lines in from it. 0 for an axis that shows nothing.
int VerticalAxisWidth(bool left, int tickLength, int widestLabel, int lineHeight);
// The host's margins, widened where an axis needs more room.
Margins FitAxes(Margins given, int leftNeeds, int rightNeeds);

enum class GraphRegion { None, Plot, LeftAxis, RightAxis, BottomAxis, LeftLegend, RightLegend };
GraphRegion HitTest(const GraphLayout& layout, const PlotState& plot, int x, int y);

}  // namespace tarvik::graphs
