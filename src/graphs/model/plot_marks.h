#pragma once
// Stations marked on a station graph for a quality alert: where a mark lies on the plot and
// which mark a point of the plot hits, for the painter and the tip.
#include <optional>
#include <string>
#include <vector>

#include "graphs/model/plot_geometry.h"
#include "graphs/model/plot_state.h"
#include "processing/quality.h"

namespace tarvik::graphs {

// One mark per station with an alert: the station's row in the series' arrays and its
// findings, one line each ("Alert: ..." first, then "Warning: ..."), as the tip shows them.
std::vector<PlotMark> MarksOfFindings(const std::vector<QualityFinding>& findings);

// The pixel column of a mark: the x of its row in the first series that holds one.
std::optional<int> MarkX(const PlotState& plot, const PlotScales& scales, const PlotMark& mark);

// Half the width of a mark's band, in pixels.
inline constexpr int kMarkHalfWidth = 5;

// The mark whose band holds the point of the plot rectangle; -1 for none.
int MarkAt(const PlotState& plot, RectI plotRect, int x, int y);

}  // namespace tarvik::graphs
