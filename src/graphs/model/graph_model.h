#pragma once
// One graph of the measurement without its window: which columns it shows, the series built
// from them with the fields' display settings, the axis scales and which data-set events call for
// a reload. The axis menu and the clicks are the graph menu's (graph_menu.h).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/field_scale.h"
#include "components/collection.h"
#include "graphs/model/graph_settings.h"
#include "graphs/model/plot_state.h"
#include "processing/orv_processed_data.h"
#include "processing/quality.h"

namespace tarvik::graphs {

using tarvik::AxisScale;

enum class GraphAxis { Left, Right, Bottom };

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
    int MaxComponents() const { return maxComponents_; }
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

    // The profile or the cell fields, by the graph's kind.
    CFieldTable& Fields();

  private:
    const CColumnTable* ValueTable() const;
    void AddSeries(GraphAxis axis, const CField& field, const CColumnTable& table);
    void AddCellSeries(const CField& field, const CField* depth, const CColumnTable& table,
                       bool grey);
    void ScaleAxes();
    void AddExtrapolation(const CField& speed, const CField* depth);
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
