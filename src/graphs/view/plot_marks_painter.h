#pragma once
// Draws a plot's quality marks: a band hatched and outlined in the mark colour across the plot
// at each marked station, over the series so that a station without a value is marked too.
#include "graphs/model/plot_geometry.h"
#include "graphs/model/plot_state.h"

class QPainter;

namespace tarvik::graphs {

void DrawPlotMarks(QPainter& p, const PlotState& plot, const PlotScales& scales);

}  // namespace tarvik::graphs
