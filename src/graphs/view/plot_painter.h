#pragma once
// The three drawing classes of a graph: the plot area and the horizontal and vertical axes,
// drawn with QPainter from the model's state into any paint device (the window's back buffer,
// a printer, an SVG file).
#include <QFont>

#include "graphs/model/plot_state.h"

class QPainter;

namespace tarvik::graphs {

// The desktop's sans-serif face at the given point size.
QFont GraphFont(double pointSize = 8.0);

class CTimeSeries {
  public:
    explicit CTimeSeries(PlotState& state) : state_(state) {}
    void SetLegendFont(const QFont& font) { font_ = font; }
    // Draws into the rectangle and records the legend boxes in the state.
    void Draw(QPainter& p, int x, int y, int w, int h);

  private:
    void DrawSeries(QPainter& p, const GraphSeries& s, bool left);
    // The legend box of a list at a position (empty for none), as DrawLegend draws it.
    RectI LegendBox(const std::vector<GraphSeries>& list, int position) const;
    RectI DrawLegend(QPainter& p, const std::vector<GraphSeries>& list, int position);
    RectI DrawLevelLegend(QPainter& p, const GraphSeries& s, const RectI& box);

    PlotState& state_;
    QFont font_ = GraphFont();
    RectI rect_;
};

class CXAxis {
  public:
    explicit CXAxis(const AxisState& state) : state_(state) {}
    void Draw(QPainter& p, int x, int y, int w, int h) const;

  private:
    const AxisState& state_;
    QFont font_ = GraphFont(8.0);
};

class CYAxis {
  public:
    CYAxis(const AxisState& state, bool left) : state_(state), left_(left) {}
    void SetFont(const QFont& font) { font_ = font; }
    void Draw(QPainter& p, int x, int y, int w, int h) const;

  private:
    const AxisState& state_;
    bool left_;
    QFont font_ = GraphFont();
};

}  // namespace tarvik::graphs
