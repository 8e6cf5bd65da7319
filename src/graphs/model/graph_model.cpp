#include "graphs/model/graph_model.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "export/discharge_share.h"
#include "export/station_values.h"
#include "fields/column_range.h"
#include "graphs/model/plot_marks.h"
#include "processing/document_processing.h"

namespace tarvik::graphs {

namespace {

constexpr Argb kGrey = MakeArgb(255, 128, 128, 128);
// Table number of the cell fields in field notifications: Notify7 writes it and ShouldReload tests
// it, while 0 stands for the profile fields.
constexpr int kCellTable = 1;

// The station shares of the measured total where no rating is entered: the graph of "% Discharge"
// then shows those (as the legend says), not the stored column that is missing throughout.
std::optional<DischargeShares> MeasuredShares(const COrvProcessedData& data, int kind,
                                              std::string_view field) {
    if (kind != kGraphBursts || field != station_column::kShare)
        return std::nullopt;
    DischargeShares shares = StationDischargeShares(data);
    if (shares.ofRated)
        return std::nullopt;
    return shares;
}

// The 5 % margins: the top end first, then the bottom end by the widened range.
void WidenByMargins(double& lo, double& hi) {
    hi += (hi - lo) * 0.05;
    lo -= (hi - lo) * 0.05;
}

}  // namespace

// Builds the direct storage-to-display map, for units where a value is metric * Scale + Offset.
// From a unit with scale 1 and offset 0 to one with scale 1.8 and offset 32 it gives scale 1.8 and
// offset 32. The storage unit's scale must not be zero.
UnitMap DisplayMap(const CField& field) {
    const Unit& s = field.StorageUnit();
    const Unit& d = field.DisplayUnit();
    UnitMap m;
    m.scale = d.Scale() / s.Scale();
    m.offset = d.Offset() - s.Offset() * m.scale;
    return m;
}

GraphModel::GraphModel(COrvProcessedData& data) : data_(data) {}

const std::string& GraphModel::Parameter(GraphAxis axis) const {
    switch (axis) {
        case GraphAxis::Left:
            return settings_.left;
        case GraphAxis::Right:
            return settings_.right;
        default:
            return settings_.bottom;
    }
}

void GraphModel::SetParameter(GraphAxis axis, std::string name) {
    switch (axis) {
        case GraphAxis::Left:
            settings_.left = std::move(name);
            break;
        case GraphAxis::Right:
            settings_.right = std::move(name);
            break;
        default:
            settings_.bottom = std::move(name);
            break;
    }
}

// The same parameter name is resolved in the cell fields or the profile fields depending on the
// graph kind, so a change of kind can change which field a name means.
CFieldTable& GraphModel::Fields() {
    return IsCellGraph() ? data_.CellFields() : data_.ProfileFields();
}

// Null means that nothing is plotted on this axis, either by choice or because the current field
// table lacks the name; callers have to test for it.
CField* GraphModel::FieldOn(GraphAxis axis) {
    const std::string& name = Parameter(axis);
    if (name == kNoParameter)
        return nullptr;
    return Fields().Find(name);
}

// Picks the one table whose rows are plotted: samples, stations, the cells of one sample or the
// averaged cells of one station. The default case also serves the graph that shows profiles
// together with the burst. Null means the selected station has no such table.
const CColumnTable* GraphModel::ValueTable() const {
    const int station = data_.SelectedStation();
    switch (settings_.kind) {
        case kGraphProfiles:
            return &std::as_const(data_).Profiles();
        case kGraphBursts:
            return &std::as_const(data_).StationTable();
        case kGraphSampleCells: {
            // The latest sample of the current station.
            if (station < 0 || station >= data_.StationCount())
                return nullptr;
            const int last = data_.Stations()[static_cast<std::size_t>(station)].endProfile;
            if (last < 0 || last >= data_.CellTableCount())
                return nullptr;
            return &std::as_const(data_).Cells(last);
        }
        default:
            if (station < 0 || station >= data_.StationCellTableCount())
                return nullptr;
            return &std::as_const(data_).StationCells(station);
    }
}

// Makes a shifted copy of x in storage units; missing rows are not set. derived_ owns each array
// through its own pointer, so addresses already handed to series stay valid when the vector grows.
// They end when Reload clears it.
const DoubleArray* GraphModel::Derived(const DoubleArray& x, double shift) {
    auto a = std::make_unique<DoubleArray>(x.Count());
    for (std::size_t i = 0; i < x.Count(); ++i) {
        if (x.IsValid(i))
            a->Set(i, x.Value(i) + shift);
    }
    derived_.push_back(std::move(a));
    return derived_.back().get();
}

void GraphModel::AddSeries(GraphAxis axis, const CField& field, const CColumnTable& table) {
    const CField* bottomField = FieldOn(GraphAxis::Bottom);
    const DoubleArray* x = bottomField ? table.Column(bottomField->Name(), 0) : nullptr;
    if (!x)
        return;
    const Collection& f = *field.Settings();
    const int n = std::min({field.NumColumns(), table.ColumnsOf(field.Name()), maxComponents_});
    const bool arrows = f.Read<int>("DrawArrows", 0) != 0;
    const bool bars = f.Read<int>("DrawBars", 0) != 0;
    const DoubleArray* barStart = nullptr;
    const DoubleArray* barEnd = nullptr;
    if (bars) {
        if (settings_.kind == kGraphBursts && bottomField->Name() == "ProfileLocation") {
            barStart = table.Column("ProfileStart", 0);
            barEnd = table.Column("ProfileEnd", 0);
        } else {
            // Bar ends are shown values: the shift is in the axis unit.
            const UnitMap xm = DisplayMap(*bottomField);
            barStart = Derived(*x, -0.5 / xm.scale);
            barEnd = Derived(*x, 0.5 / xm.scale);
        }
    }
    for (int c = 0; c < n; ++c) {
        GraphSeries s;
        const CollectionPtr column = static_cast<std::size_t>(c) < field.ColumnSettings().size()
                                         ? field.ColumnSettings()[static_cast<std::size_t>(c)]
                                         : nullptr;
        s.name = column ? column->Read<std::string>("Title", field.Title()) : field.Title();
        if (s.name.empty())
            s.name = field.Title();
        s.units = field.DisplayUnitName();
        s.x = x;
        s.y = table.Column(field.Name(), c);
        if (!s.y)
            continue;
        if (c == 0 && field.Name() == station_column::kShare && settings_.kind == kGraphBursts) {
            const auto measured = MeasuredShares(data_, settings_.kind, field.Name());
            s.name = DischargeShareTitle(!measured);
            if (measured) {
                auto shares = std::make_unique<DoubleArray>(s.y->Count());
                for (std::size_t i = 0; i < shares->Count() && i < measured->percent.size(); ++i)
                    if (measured->percent[i])
                        shares->Set(i, *measured->percent[i]);
                derived_.push_back(std::move(shares));
                s.y = derived_.back().get();
            }
        }
        s.count = static_cast<int>(std::min(x->Count(), s.y->Count()));
        s.xUnit = DisplayMap(*bottomField);
        s.yUnit = DisplayMap(field);
        s.drawLine = f.Read<int>("DrawLine", 1) != 0;
        s.drawDots = f.Read<int>("DrawDot", 0) != 0;
        s.drawArrows = arrows;
        s.barStyle = bars ? 1 : 0;
        s.aux1 = barStart;
        s.aux2 = barEnd;
        if (arrows && n >= 2 && c == 0)
            s.aux1 = table.Column(field.Name(), 1);
        s.smoothing = f.Read<int>("LineSmoothing", 1) != 0;
        s.penWidth = static_cast<float>(std::clamp(f.Read<int>("PenWidth", 1), 1, 3));
        s.color = column ? column->Read<std::uint32_t>("PenColor", kColumnPenColors[c % 4])
                         : f.Read<std::uint32_t>("PenColor", MakeArgb(255, 0, 128, 0));
        s.dashStyle = f.Read<int>("PenStyle", 0);
        s.warnings = f.Read<int>("EnableWarnings", 0) != 0;
        s.warningLevel = f.Read<double>("WarningLevel", 1.0);
        s.alertLevel = f.Read<double>("AlertLevel", 10.0);
        s.warningColor = f.Read<std::uint32_t>("WarningColor", MakeArgb(255, 255, 165, 0));
        s.alertColor = f.Read<std::uint32_t>("AlertColor", MakeArgb(255, 255, 0, 0));
        (axis == GraphAxis::Right ? plot_.right : plot_.left).push_back(std::move(s));
        if (arrows && n >= 2)
            break;  // the second component is the arrow's
    }
}

void GraphModel::AddCellSeries(const CField& field, const CField* depth, const CColumnTable& table,
                               bool grey) {
    if (!depth)
        return;
    const DoubleArray* y = table.Column(depth->Name(), 0);
    if (!y)
        return;
    const Collection& f = *field.Settings();
    const int n = std::min({field.NumColumns(), table.ColumnsOf(field.Name()), maxComponents_});
    const bool bars = f.Read<int>("DrawBars", 0) != 0;
    for (int c = 0; c < n; ++c) {
        GraphSeries s;
        // A cell field of several columns has one per beam; the legend tells them apart.
        s.name = n > 1 ? "Beam " + std::to_string(c + 1) : field.Title();
        s.units = field.DisplayUnitName();
        s.x = table.Column(field.Name(), c);
        s.y = y;
        if (!s.x)
            continue;
        s.count = static_cast<int>(std::min(s.x->Count(), y->Count()));
        s.xUnit = DisplayMap(field);
        s.yUnit = DisplayMap(*depth);
        s.drawLine = f.Read<int>("DrawLine", 1) != 0;
        s.drawDots = f.Read<int>("DrawDot", 0) != 0;
        s.smoothing = f.Read<int>("LineSmoothing", 1) != 0;
        s.penWidth = static_cast<float>(std::clamp(f.Read<int>("PenWidth", 1), 1, 3));
        s.color = kColumnPenColors[c % 4];
        if (static_cast<std::size_t>(c) < field.ColumnSettings().size())
            s.color = field.ColumnSettings()[static_cast<std::size_t>(c)]->Read<std::uint32_t>(
                "PenColor", s.color);
        if (bars && !grey) {
            // Cell bars span the cell's width around its depth.
            const DoubleArray* width = table.Column("CellWidth", 0);
            if (width) {
                auto top = std::make_unique<DoubleArray>(y->Count());
                auto bottom = std::make_unique<DoubleArray>(y->Count());
                for (std::size_t i = 0; i < y->Count() && i < width->Count(); ++i) {
                    if (y->IsValid(i) && width->IsValid(i)) {
                        top->Set(i, y->Value(i) - width->Value(i) / 2.0);
                        bottom->Set(i, y->Value(i) + width->Value(i) / 2.0);
                    }
                }
                s.aux1 = top.get();
                s.aux2 = bottom.get();
                derived_.push_back(std::move(top));
                derived_.push_back(std::move(bottom));
                s.barStyle = 2;
            }
        }
        if (grey) {
            s.color = kGrey;
            s.visible = false;
            s.drawDots = false;
        }
        plot_.left.push_back(std::move(s));
    }
}

// Adds the extrapolated parts above and below the measured cells as up to two separate series.
// Without an extrapolation node they are still added, in red; only a node with ShowOnGraphs set to
// 0 turns them off.
void GraphModel::AddExtrapolation(const CField& speed, const CField* depth) {
    const Collection* node = extrapolation_.get();
    if (!depth || (node && node->Read<int>("ShowOnGraphs", 1) == 0))
        return;
    const int station = data_.SelectedStation();
    if (station < 0 || station >= data_.StationCount())
        return;
    const UnitMap v = DisplayMap(speed);
    const UnitMap d = DisplayMap(*depth);
    // The curve gets both display scales, so its points arrive ready to show. That is why the
    // series below set neither xUnit nor yUnit; converting again would scale them twice.
    const ProfileCurves curves = ProfileCurve(data_, station, 30, v.scale, d.scale);
    for (const auto* curve : {&curves.top, &curves.bottom}) {
        if (curve->empty())
            continue;
        auto x = std::make_unique<DoubleArray>();
        auto y = std::make_unique<DoubleArray>();
        for (const auto& [depthValue, velocity] : *curve) {
            // A missing point is appended to both arrays, which keeps x and y paired row by row
            // and marks the gap in each.
            if (depthValue == kMissingValue || velocity == kMissingValue) {
                x->AppendMissing();
                y->AppendMissing();
            } else {
                x->Append(velocity);
                y->Append(depthValue);
            }
        }
        GraphSeries s;
        s.name = node ? node->Read<std::string>("Title", "") : std::string();
        s.visible = !s.name.empty();
        s.color = node ? node->Read<std::uint32_t>("PenColor", MakeArgb(255, 255, 0, 0))
                       : MakeArgb(255, 255, 0, 0);
        s.x = x.get();
        s.y = y.get();
        s.count = static_cast<int>(x->Count());
        s.smoothing = true;
        derived_.push_back(std::move(x));
        derived_.push_back(std::move(y));
        plot_.left.push_back(std::move(s));
    }
}

bool GraphModel::ScaleOf(std::string_view name, GraphAxis axis, AxisScale& out) {
    CField* field = Fields().Find(name);
    if (!field)
        return false;
    const Collection& f = *field->Settings();
    if (f.Read<int>("AutoScale", 1) == 0) {
        out =
            AxisScale{f.Read<double>("ScaleManualMin", 0.0), f.Read<double>("ScaleManualMax", 10.0),
                      f.Read<double>("ScaleManualStep", 1.0)};
        return true;
    }
    const std::optional<AxisScale> automatic =
        AutoFieldScale(data_, ScaleTableOfGraphKind(settings_.kind), name,
                       axis == GraphAxis::Bottom, maxComponents_);
    if (!automatic)
        return false;
    out = *automatic;
    return true;
}

// Fills the axis states and then copies them to plot_. The steps come from ScaleOf before the
// margins are added, so they suit the data's range and not the widened one.
void GraphModel::ScaleAxes() {
    const auto title = [](const CField& f) {
        const std::string unit = f.DisplayUnitName();
        return unit.empty() ? f.Title() : f.Title() + " (" + unit + ")";
    };
    const auto setAxis = [&](GraphAxis axis, AxisState& a, bool margins) -> bool {
        CField* field = FieldOn(axis);
        AxisScale s;
        // An axis without a usable field is collapsed to zeros with no title, which wipes what an
        // earlier parameter left there.
        if (!field || !ScaleOf(field->Name(), axis, s)) {
            a.start = 0.0;
            a.end = 0.0;
            a.step = 0.0;
            a.title.clear();
            return false;
        }
        // Equal or reversed limits would give an empty range and a useless value-to-pixel factor,
        // so the axis is made one unit long.
        if (s.maximum <= s.minimum)
            s.maximum = s.minimum + 1.0;
        if (margins)
            WidenByMargins(s.minimum, s.maximum);
        a.start = s.minimum;
        a.end = s.maximum;
        a.step = s.step;
        a.decimals = field->Precision();
        a.title = title(*field);
        return true;
    };
    // Along the bottom only cell graphs get margins, as a quantity is plotted there; numbers and
    // locations keep their exact limits.
    setAxis(GraphAxis::Bottom, bottom_, IsCellGraph());
    const bool hasLeft = setAxis(GraphAxis::Left, left_, true);
    const bool hasRight = !IsCellGraph() && setAxis(GraphAxis::Right, right_, true);
    // The short-circuit above skips setAxis for the right axis in cell graphs, so the values of an
    // earlier plain graph are cleared here.
    if (IsCellGraph()) {
        right_.start = right_.end = right_.step = 0.0;
        right_.title.clear();
    }
    plot_.xStart = bottom_.start;
    plot_.xEnd = bottom_.end;
    plot_.xStep = bottom_.step;
    if (IsCellGraph() && hasLeft) {
        // Depth grows downward, so that the bed fill lies below the water depth.
        std::swap(left_.start, left_.end);
    }
    plot_.leftBottom = hasLeft ? left_.start : 0.0;
    plot_.leftTop = hasLeft ? left_.end : 0.0;
    plot_.leftStep = hasLeft ? left_.step : 0.0;
    plot_.rightBottom = hasRight ? right_.start : 0.0;
    plot_.rightTop = hasRight ? right_.end : 0.0;
    plot_.rightStep = hasRight ? right_.step : 0.0;
}

void GraphModel::ApplyColors() {
    plot_.background = settings_.colors.plot;
    plot_.grid = settings_.colors.grid;
    plot_.legendColor = settings_.colors.legend;
    plot_.legendPosition = settings_.legendPosition;
    plot_.showGrid = settings_.showGrid;
    plot_.showBorder = settings_.showBorder;
    for (AxisState* a : {&bottom_, &left_, &right_}) {
        a->tickColor = settings_.colors.text;
        a->textColor = settings_.colors.text;
    }
    plot_.text = settings_.colors.text;
}

void GraphModel::Reload() {
    plot_.left.clear();
    plot_.right.clear();
    plot_.marks.clear();
    // Stations with an alert are marked where the graph shows stations.
    if (settings_.kind == kGraphBursts) {
        plot_.marks = MarksOfFindings(findings_);
        const CField* share = Fields().Find(station_column::kShare);
        plot_.markColor = share && share->Settings()
                              ? share->Settings()->Read<std::uint32_t>("AlertColor", 0xFFFF0000)
                              : 0xFFFF0000;
    }
    derived_.clear();
    ApplyColors();
    const CColumnTable* table = ValueTable();
    if (!IsCellGraph()) {
        if (table) {
            if (const CField* f = FieldOn(GraphAxis::Left))
                AddSeries(GraphAxis::Left, *f, *table);
            if (const CField* f = FieldOn(GraphAxis::Right))
                AddSeries(GraphAxis::Right, *f, *table);
        }
        plot_.bottomLevel = -1.0;
    } else {
        const CField* quantity = FieldOn(GraphAxis::Bottom);
        const CField* depth = FieldOn(GraphAxis::Left);
        const int station = data_.SelectedStation();
        if (quantity && settings_.kind == kGraphProfilesAndBurst && station >= 0 &&
            station < data_.StationCount()) {
            const StationEntry& e = data_.Stations()[static_cast<std::size_t>(station)];
            for (int p = e.startProfile; p <= e.endProfile && p < data_.CellTableCount(); ++p)
                AddCellSeries(*quantity, depth, std::as_const(data_).Cells(p), true);
        }
        if (quantity && table)
            AddCellSeries(*quantity, depth, *table, false);
        if (quantity && quantity->Name() == "CorrectedSpeed" && settings_.kind != kGraphSampleCells)
            AddExtrapolation(*quantity, depth);
        plot_.bottomLevel = 0.0;
        if (!waterDepth_) {
            plot_.bottomLevel = -1.0;
        } else if (depth && station >= 0) {
            const CField* wd = data_.ProfileFields().Find("WaterDepth");
            const DoubleArray* col = nullptr;
            std::size_t row = static_cast<std::size_t>(station);
            if (settings_.kind == kGraphSampleCells && station < data_.StationCount()) {
                col = std::as_const(data_).Profiles().Column("WaterDepth");
                row = static_cast<std::size_t>(
                    data_.Stations()[static_cast<std::size_t>(station)].endProfile);
            } else {
                col = std::as_const(data_).StationTable().Column("WaterDepth");
            }
            if (wd && col && row < col->Count() && col->IsValid(row)) {
                // In the depth axis's unit.
                const double metres = wd->StorageUnit().ToMetric(col->Value(row));
                plot_.bottomLevel = depth->DisplayUnit().FromMetric(metres);
            }
        }
    }
    ScaleAxes();
}

// Plain graphs show all stations or samples at once, so a new selection matters only to cell
// graphs. A field change matters only if that field's name is on one of the axes. Unknown events
// reload, which is the cautious choice.
bool GraphModel::ShouldReload(int code, int index, int table) const {
    if (code == kEventStationOrStage)
        return IsCellGraph();
    if (code != kEventFieldSettings)
        return true;
    if (index < 0 || (table == kCellTable && settings_.kind == kGraphProfiles))
        return false;
    const CFieldTable& fields = table == kCellTable ? data_.CellFields() : data_.ProfileFields();
    if (index >= fields.Count())
        return false;
    const std::string& name = fields.At(index).Name();
    return name == settings_.left || name == settings_.right || name == settings_.bottom;
}

}  // namespace tarvik::graphs
