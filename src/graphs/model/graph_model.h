#pragma once
// One graph of the measurement without its window: which columns it shows, the series built
// from them with the fields' display settings, the axis scales, which data-set events call for a
// reload, and the axis context menu with its effects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/collection.h"
#include "graphs/model/plot_state.h"
#include "processing/orv_processed_data.h"
#include "processing/quality.h"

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
};

// What a graph keeps in its settings node.
struct GraphSettings {
    int kind = kGraphProfiles;
    std::string left{kNoParameter};
    std::string right{kNoParameter};
    std::string bottom{kNoParameter};
    int legendPosition = 0;
    GraphColors colors;
};

// Keys absent from the node keep the value of `defaults`.
// The page graphs' default colours: white window, plot, border and legend, a light grey grid
// and black text.
GraphColors PlainGraphColors();
GraphSettings ReadGraphSettings(const Collection& node, const GraphSettings& defaults);
// The settings of the node at `path` under `root`, the defaults where it does not exist (no
// node is created by reading).
GraphSettings ReadGraphSettingsAt(const Collection& root, const std::vector<std::string>& path,
                                  const GraphSettings& defaults);
void SaveGraphSettings(const GraphSettings& settings, Collection& node);

struct AxisScale {
    double minimum = 0.0;
    double maximum = 1.0;
    double step = 1.0;
    bool operator==(const AxisScale&) const = default;
};

enum class GraphAxis { Left, Right, Bottom };

// An entry of the axis context menu: a command (id > 0), a submenu (children) or a separator.
struct MenuItem {
    int id = 0;
    std::string text;
    bool checked = false;
    bool separator = false;
    std::vector<MenuItem> children;
};

// What the window does after a menu command or a double-click.
struct GraphAction {
    bool reload = false;
    int dialog = 0;  // dialog template to run first; 0 none
    int notify = 0;  // sample-data event to raise (after the dialog's OK when there is one)
    int notifyField = -1;
    int notifyTable = 0;  // 0 profile fields, 1 cell fields
};

// Dialog templates the graph opens.
inline constexpr int kFieldsDialog = 116;
inline constexpr int kScaleDialog = 134;
inline constexpr int kGraphDialog = 135;

// Toggles one drawing style of a field (command ids 2001 to 2004); arrows exclude the others.
void ToggleDrawStyle(Collection& fieldSettings, int commandId);

// The values of the fields' auto-scale rule before the 5 % margins.
AxisScale NiceScale(double minimum, double maximum);

class GraphModel {
  public:
    explicit GraphModel(COrvProcessedData& data);
    GraphModel(const GraphModel&) = delete;
    GraphModel& operator=(const GraphModel&) = delete;

    COrvProcessedData& Data() { return data_; }
    GraphSettings& Settings() { return settings_; }
    const GraphSettings& Settings() const { return settings_; }
    // The host's limit on components per parameter.
    void SetMaxComponents(int n) { maxComponents_ = n; }
    // The quality findings whose alerts mark their stations on a station graph (next reload).
    void SetFindings(std::vector<QualityFinding> findings) { findings_ = std::move(findings); }
    void SetWaterDepthFill(bool on) { waterDepth_ = on; }
    // The node of the extrapolated profile curves ("ShowOnGraphs", "PenColor", "Title").
    void SetExtrapolationNode(CollectionPtr node) { extrapolation_ = std::move(node); }
    bool IsCellGraph() const { return settings_.kind >= kGraphSampleCells; }

    // Rebuilds the series and scales from the data document.
    void Reload();
    PlotState& Plot() { return plot_; }
    const PlotState& Plot() const { return plot_; }
    const AxisState& BottomAxis() const { return bottom_; }
    const AxisState& LeftAxis() const { return left_; }
    const AxisState& RightAxis() const { return right_; }
    AxisState& BottomAxis() { return bottom_; }
    AxisState& LeftAxis() { return left_; }
    AxisState& RightAxis() { return right_; }
    // Copies the colours to the plot and the axes.
    void ApplyColors();

    // The scale an axis gets for a field, before margins: manual, or the automatic rule of the
    // graph's kind. False when the field is not in the graph's tables.
    bool ScaleOf(std::string_view field, GraphAxis axis, AxisScale& out);

    // A data-set event (code, field index, table) asks this graph to reload.
    bool ShouldReload(int code, int index, int table) const;

    const std::string& Parameter(GraphAxis axis) const;
    void SetParameter(GraphAxis axis, std::string name);
    // The field shown on the axis, nullptr for "None" or an unknown name.
    CField* FieldOn(GraphAxis axis);

    std::vector<MenuItem> AxisMenu(GraphAxis axis);
    // Carries out a menu command; the caller runs the dialog and raises the event it names.
    GraphAction RunMenuCommand(GraphAxis axis, int id);
    // A double-click on an axis or a legend (GraphAxis::Bottom for none of these: the plot).
    GraphAction DoubleClickAxis(GraphAxis axis);
    GraphAction DoubleClickLegend(bool left);
    GraphAction DoubleClickPlot() const;

  private:
    const CColumnTable* ValueTable() const;
    CFieldTable& Fields();
    std::vector<std::string> Candidates(GraphAxis axis);
    std::vector<std::string> UnitNames(const CField& field);
    void AddSeries(GraphAxis axis, const CField& field, const CColumnTable& table);
    void AddCellSeries(const CField& field, const CField* depth, const CColumnTable& table,
                       bool grey);
    void ScaleAxes();
    void AddExtrapolation(const CField& speed, const CField* depth);
    GraphAction Notify7(const CField& field);
    const DoubleArray* Derived(const DoubleArray& x, double shift);

    COrvProcessedData& data_;
    GraphSettings settings_;
    int maxComponents_ = 3;
    bool waterDepth_ = true;
    CollectionPtr extrapolation_;
    std::vector<QualityFinding> findings_;
    PlotState plot_;
    AxisState bottom_;
    AxisState left_;
    AxisState right_;
    // Bar ends made from the x values; kept until the next reload.
    std::vector<std::unique_ptr<DoubleArray>> derived_;
};

// Display-unit map of a field's stored values.
UnitMap DisplayMap(const CField& field);

}  // namespace tarvik::graphs
