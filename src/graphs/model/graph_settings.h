#pragma once
// What a graph keeps in its settings node: its kind, the fields on its axes, the legend's place
// and its colours.
#include <string>
#include <string_view>
#include <vector>

#include "components/collection.h"
#include "graphs/model/plot_state.h"

namespace tarvik::graphs {

enum GraphKind : int {
    kGraphProfiles = 0,
    kGraphBursts = 1,
    kGraphSampleCells = 2,
    kGraphStationCells = 3,
    kGraphProfilesAndBurst = 4,
};

inline constexpr std::string_view kNoParameter = "None";

struct GraphColors {
    Argb window = kOpaqueBlack;  // margins
    Argb plot = kOpaqueWhite;
    Argb grid = MakeArgb(255, 220, 220, 220);
    Argb text = kOpaqueBlack;
    Argb border = kOpaqueBlack;
    Argb legend = kOpaqueWhite;
    bool operator==(const GraphColors&) const = default;
};

struct GraphSettings {
    int kind = kGraphProfiles;
    std::string left{kNoParameter};
    std::string right{kNoParameter};
    std::string bottom{kNoParameter};
    int legendPosition = 0;
    bool showGrid = true;
    bool showBorder = true;  // the plot's frame
    GraphColors colors;
    bool operator==(const GraphSettings&) const = default;
};

// The page graphs' default colours: white window, plot, border and legend, a light grey grid
// and black text.
GraphColors PlainGraphColors();
// Keys absent from the node keep the value of `defaults`.
GraphSettings ReadGraphSettings(const Collection& node, const GraphSettings& defaults);
// The settings of the node at `path` under `root`, the defaults where it does not exist (no
// node is created by reading).
GraphSettings ReadGraphSettingsAt(const Collection& root, const std::vector<std::string>& path,
                                  const GraphSettings& defaults);
void SaveGraphSettings(const GraphSettings& settings, Collection& node);

}  // namespace tarvik::graphs
