#pragma once
// "Graph Settings" without its window: what one graph shows on each axis, its legend, grid,
// border and colours. The graph hands its settings node in the dialog context; OK writes the
// chosen settings into it and the graph takes them from there. Colours chosen on the swatches
// are values like the others, stored only by OK.
#include <cstdint>
#include <string>
#include <vector>

#include "components/field_problem.h"

namespace tarvik {

struct DialogContext;

enum GraphSettingsControl : int {
    kGraphBottomCombo = 1036,
    kGraphLeftCombo = 1037,
    kGraphRightCombo = 1038,
    kGraphRightLabel = 1039,
    kGraphLegendCombo = 1133,
    kGraphGridCheck = 1031,
    kGraphBorderCheck = 1032,
    kGraphBackgroundSwatch = 1033,
    kGraphGridSwatch = 1034,
    kGraphTextSwatch = 1035,
    kGraphLegendSwatch = 1041,
};

struct GraphSettingsValues {
    int bottom = 0;  // positions in the axis's list; 0 is "None"
    int left = 0;
    int right = 0;
    int legend = 0;  // 0 none, 1 top left, 2 top right, 3 bottom left, 4 bottom right
    bool grid = true;
    bool border = true;
    std::uint32_t background = 0;
    std::uint32_t gridColor = 0;
    std::uint32_t text = 0;
    std::uint32_t legendColor = 0;
    bool operator==(const GraphSettingsValues&) const = default;
};

struct GraphSettingsView {
    // "None" and the titles of the fields each axis may show.
    std::vector<std::string> bottom;
    std::vector<std::string> left;
    std::vector<std::string> right;
    std::vector<std::string> legend;
    bool rightShown = true;  // not for cell graphs
};

class GraphSettingsModel {
  public:
    explicit GraphSettingsModel(const DialogContext& context);

    GraphSettingsValues Load() const;
    const GraphSettingsView& View() const { return view_; }
    // Writes the chosen settings into the graph's node ("BottomParam", "LeftParam",
    // "RightParam", "LegendPosition", "ShowGrid", "ShowBorder", "ForeColor", "GridColor",
    // "TextColor", "LegendColor").
    SaveResult Save(const GraphSettingsValues& values);

  private:
    struct Axis {
        std::string key;
        std::vector<std::string> names;  // by position, "None" first
    };
    int PositionOf(const Axis& axis) const;

    const DialogContext& context_;
    Axis bottom_;
    Axis left_;
    Axis right_;
    GraphSettingsView view_;
};

}  // namespace tarvik
