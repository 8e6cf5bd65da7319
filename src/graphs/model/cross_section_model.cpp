#include "graphs/model/cross_section_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "components/missing_value.h"
#include "components/text_format.h"
#include "export/discharge_share.h"
#include "export/station_values.h"
#include "fields/column_range.h"
#include "fields/field.h"
#include "graphs/model/graph_model.h"
#include "processing/orv_processed_data.h"

namespace tarvik::graphs {
namespace {

namespace col = station_column;

const CField* FieldOf(const CColumnTable& table, std::string_view name) {
    const int i = table.Find(name, 0);
    return i < 0 ? nullptr : table.Entry(i).field;
}

// The column's values in the field's display unit; a missing value (the marker, or a row
// without a value) is NaN, never drawn and never scaled.
std::vector<double> Shown(const CColumnTable& table, std::string_view name) {
    std::vector<double> out;
    const DoubleArray* col = table.Column(name, 0);
    const CField* field = FieldOf(table, name);
    if (col == nullptr || field == nullptr)
        return out;
    const UnitMap map = DisplayMap(*field);
    out.reserve(col->Count());
    for (std::size_t i = 0; i < col->Count(); ++i) {
        const double v = col->Data()[i];
        out.push_back(col->IsValid(i) && v != kMissingValue
                          ? map(v)
                          : std::numeric_limits<double>::quiet_NaN());
    }
    return out;
}

template <typename T>
T Setting(const CField* field, const char* key, T fallback) {
    if (field == nullptr || !field->Settings())
        return fallback;
    return field->Settings()->Read<T>(key, fallback);
}

std::string AxisTitle(const CField& field) {
    const std::string unit = field.DisplayUnitName();
    return unit.empty() ? field.Title() : field.Title() + " (" + unit + ")";
}

// The formats with one placeholder ignore `b`, as surplus arguments are allowed. Text beyond 95
// characters is cut off.
std::string Printf(const char* format, double a, double b = 0.0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

bool CrossSectionModel::Reload(COrvProcessedData& data, const std::string& stationNoun,
                               const std::vector<QualityFinding>& findings) {
    const CColumnTable& table = std::as_const(data).StationTable();
    stations_.clear();
    tip_lines_.clear();
    const CField* depth = FieldOf(table, col::kDepth);
    const CField* location = FieldOf(table, col::kLocation);
    drawable_ = depth != nullptr && location != nullptr;
    if (!drawable_)
        return false;

    const std::vector<double> loc = Shown(table, col::kLocation);
    const std::vector<double> dep = Shown(table, col::kDepth);
    const std::vector<double> start = Shown(table, col::kStart);
    const std::vector<double> end = Shown(table, col::kEnd);
    // Without a rating the share of the measured total, as the legend then says.
    const DischargeShares shares = StationDischargeShares(data);
    shares_of_rated_ = shares.ofRated;
    const DoubleArray* edge = table.Column(col::kIsEdge, 0);
    // Geometry of a value that is missing: 0 (an edge's depth, a strip not yet known).
    const auto at = [](const std::vector<double>& v, std::size_t i) {
        return i < v.size() && !std::isnan(v[i]) ? v[i] : 0.0;
    };
    for (std::size_t i = 0; i < loc.size(); ++i) {
        CrossSectionStation s;
        s.location = at(loc, i);
        s.depth = at(dep, i);
        s.depthKnown = i < dep.size() && !std::isnan(dep[i]);
        s.start = at(start, i);
        s.end = at(end, i);
        s.percent = i < shares.percent.size() ? shares.percent[i].value_or(0.0) : 0.0;
        s.isEdge = edge != nullptr && i < edge->Count() ? edge->Data()[i] : 0.0;
        stations_.push_back(s);
    }
    for (const QualityFinding& f : findings) {
        if (!f.station || *f.station < 0 ||
            static_cast<std::size_t>(*f.station) >= stations_.size())
            continue;
        CrossSectionStation& s = stations_[static_cast<std::size_t>(*f.station)];
        const bool alert = f.level == QualityLevel::Alert;
        // Alerts first, each level in the order found.
        const auto after = std::find_if(s.findings.begin(), s.findings.end(),
                                        [](const auto& t) { return t.rfind("Alert: ", 0) != 0; });
        const std::string line = std::string(alert ? "Alert: " : "Warning: ") + f.message;
        s.findings.insert(alert ? after : s.findings.end(), line);
        s.alert = s.alert || alert;
    }

    const CField* share = FieldOf(table, col::kShare);
    normal_ = 0xFFDCDCDC;
    if (share != nullptr && !share->ColumnSettings().empty() && share->ColumnSettings()[0])
        normal_ = share->ColumnSettings()[0]->Read<std::uint32_t>("PenColor", normal_);
    warning_level_ = Setting(share, "WarningLevel", 1.0);
    alert_level_ = Setting(share, "AlertLevel", 10.0);
    warning_ = Setting<std::uint32_t>(share, "WarningColor", 0xFFFFA500);
    alert_ = Setting<std::uint32_t>(share, "AlertColor", 0xFFFF0000);

    // Ranges over the strips and depths, in display units; the axis starts at 0 unless a
    // strip lies on the other side of it.
    const auto range = [&](std::string_view name, const CField* field, bool high) {
        ColumnRange r;
        // No valid value at all (a station whose depth is still missing) counts as 0.
        if (field == nullptr || !GetColumnRange(table, name, 1, r) || r.minimum > r.maximum)
            return 0.0;
        const UnitMap map = DisplayMap(*field);
        return map(high ? r.maximum : r.minimum);
    };
    const double lowest = range(col::kStart, FieldOf(table, col::kStart), false);
    const double highest = range(col::kEnd, FieldOf(table, col::kEnd), true);
    double x_start = lowest < 0.0 ? lowest : 0.0;
    double x_end = highest > 0.0 ? highest : 0.0;
    const double deepest = range(col::kDepth, depth, true);
    // Started at the right edge: the axis runs from the far end down to 0.
    if (Setting<int>(location, "DrawStyle", 0) != 0 && x_end > 0.0) {
        x_start = x_end;
        x_end = 0.0;
    } else if (x_start > 0.0) {
        x_start = 0.0;
    }
    const double x_step = NiceStep(x_end - x_start);
    const double depth_step = NiceStep(deepest);
    x_end *= 1.05;
    y_bottom_ = deepest * 1.05;

    x_axis_ = AxisState{};
    x_axis_.start = x_start;
    x_axis_.end = x_end;
    x_axis_.step = std::fabs(x_step);
    x_axis_.decimals = location->Precision();
    x_axis_.title = AxisTitle(*location);
    y_axis_ = AxisState{};
    y_axis_.start = y_bottom_;
    y_axis_.end = 0.0;
    y_axis_.step = 2.0 * depth_step;
    y_axis_.decimals = depth->Precision();
    y_axis_.title = AxisTitle(*depth);

    legend_ = {DischargeShareTitle(shares_of_rated_), Printf("< %.1f%%", warning_level_),
               Printf("%.1f%% to %.1f%%", warning_level_, alert_level_),
               Printf("> %.1f%%", alert_level_)};
    noun_ = stationNoun;

    for (const std::string_view name :
         {col::kLocation, col::kDepth, col::kSpeed, col::kDischarge, col::kShare}) {
        const CField* field = FieldOf(table, name);
        if (field == nullptr || table.Column(name, 0) == nullptr)
            continue;
        std::vector<double> values = Shown(table, name);
        std::string title = field->Title();
        if (name == col::kShare) {
            title = DischargeShareTitle(shares_of_rated_);
            for (std::size_t i = 0; i < stations_.size() && i < values.size(); ++i)
                values[i] = stations_[i].percent;
        }
        tip_lines_.push_back(
            {title, field->DisplayUnitName(), field->Precision(), std::move(values)});
    }
    return true;
}

Argb CrossSectionModel::ClassColor(double percent) const {
    // The higher level is tested first, since a share above it also passes the warning test. Both
    // limits belong to the upper class: with levels 1 and 10, a share of exactly 10 gets the alert
    // colour.
    if (percent >= alert_level_)
        return alert_;
    if (percent >= warning_level_)
        return warning_;
    return normal_;
}

// Places the legend at the right and gives the plot what remains. An area of 800 by 600 at the
// origin with a legend width of 100 puts the legend at x 674, and the plot from x 70 with width
// 594 and height 545, ending 10 pixels before the legend.
CrossSectionLayout CrossSectionModel::Layout(RectI c, int legendWidth, int legendHeights) const {
    CrossSectionLayout l;
    const int m = std::max(legendWidth, 0);
    l.legend = {c.x + c.w - m - 26, c.y + 7, m + 19, legendHeights + 15};
    const int lx = l.legend.x;
    l.xAxis = {c.x + 70, c.y + c.h - 35, lx - c.x - 80, 25};
    l.yAxis = {c.x + 10, c.y + 10, 50, c.h - 55};
    l.plot = {c.x + 70, c.y + 10, lx - c.x - 80, c.h - 55};
    const double x_span = x_axis_.end - x_axis_.start;
    const double y_span = y_bottom_ - 0.0;
    // An empty span gives a factor of 0, so all values fall on one position instead of dividing by
    // zero.
    l.xFactor = x_span != 0.0 ? l.plot.w / x_span : 0.0;
    // Chosen so that the axis start lands on the plot's left edge. For an axis from 10 to 0 on a
    // plot at 70 with width 594, the factor is -59.4 and the offset 664: 10 maps to 70 and 0 to
    // 664.
    l.xOffset = l.plot.x - l.xFactor * x_axis_.start;
    l.yFactor = y_span != 0.0 ? l.plot.h / y_span : 0.0;
    l.yOffset = l.plot.y;
    return l;
}

// The caller must pass a valid station index. Minimum and absolute difference keep width and
// height non-negative on a reversed axis, where a strip's end lies left of its start.
RectI CrossSectionModel::StationRect(int i, const CrossSectionLayout& l) const {
    const CrossSectionStation& s = stations_[static_cast<std::size_t>(i)];
    const int bed = l.Y(s.depth);
    const int surface = static_cast<int>(l.yOffset);
    const int a = l.X(s.start);
    const int b = l.X(s.end);
    return {std::min(a, b), std::min(bed, surface), std::abs(b - a), std::abs(bed - surface)};
}

// Finds the strip under a point, or -1. Within the plot only the horizontal position counts, so a
// point below the bed still selects its station. The first match wins.
int CrossSectionModel::HitTest(int x, int y, const CrossSectionLayout& l) const {
    if (!drawable_ || y < l.plot.y || y >= l.plot.y + l.plot.h)
        return -1;
    const double span = x_axis_.end - x_axis_.start;
    if (span == 0.0)
        return -1;
    const auto px = [&](double v) {
        return static_cast<int>(l.plot.x + l.plot.w * (v - x_axis_.start) / span);
    };
    for (std::size_t i = 0; i < stations_.size(); ++i) {
        const int a = px(stations_[i].start);
        const int b = px(stations_[i].end);
        const int left = std::min(a, b);
        // The right edge is excluded, so a pixel shared by two neighbouring strips belongs to one
        // of them, and a strip without width cannot be hit.
        if (x >= left && x < left + std::abs(b - a))
            return static_cast<int>(i);
    }
    return -1;
}

std::string CrossSectionModel::TipTitle(int i) const {
    const CrossSectionStation& s = stations_[static_cast<std::size_t>(i)];
    std::string title;
    // The number shown is the zero-based index, so with a starting edge at 0 the next station is
    // #1. An edge at index 0 is the start edge, one further on the end edge.
    if (static_cast<int>(s.isEdge) == 0) {
        char text[160];
        std::snprintf(text, sizeof text, "%s #%d", noun_.c_str(), i);
        title = text;
    } else {
        title = i > 0 ? "End Edge" : "Start Edge";
    }
    return title + " (click to select)";
}

std::string CrossSectionModel::TipText(int i) const {
    std::string text;
    for (const TipLine& line : tip_lines_) {
        if (static_cast<std::size_t>(i) >= line.values.size())
            continue;
        std::string title = line.title;
        if (title.size() < 20)
            title.resize(20, ' ');
        const double v = line.values[static_cast<std::size_t>(i)];
        // A missing value prints as the command-line tool prints it; the shared formatter keeps
        // a value that rounds to zero from showing "-0.00".
        const std::string value = std::isnan(v) ? "-" : Format(Format("%%.%df", line.precision), v);
        if (!text.empty())
            text += "\r\n";
        text += title + " = " + value + " " + line.unit;
    }
    return text;
}

}  // namespace tarvik::graphs
