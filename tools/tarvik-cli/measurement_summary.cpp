/*
 * Builds the text and JSON that describe a measurement, and renders report trees in both forms.
 * InfoText reads the stations as series in display units and lays them out as a fixed-width table,
 * while InfoJson walks the columns of the station table and takes its totals in storage units.
 * Both receive the uncertainty estimates from the caller; a missing one is left out of the text
 * and is null in the JSON. The report functions know nothing of stations and simply recurse
 * through the tree they are given.
 */
#include "measurement_summary.h"

#include <cmath>
#include <functional>

#include "components/collection_nodes.h"
#include "components/text_format.h"
#include "export/orv_exporter_values.h"
#include "export/station_values.h"
#include "json_settings.h"

namespace tarvik::cli {

namespace {

using Json = nlohmann::ordered_json;

// The row is compared with the column's length before IsValid and Value use it, so a short column
// yields null instead of a read past its end.
Json Cell(const DoubleArray& column, std::size_t row) {
    if (row >= column.Count() || !column.IsValid(row) || !std::isfinite(column.Value(row)))
        return nullptr;
    return column.Value(row);
}

// Both keys are written even when an estimate is absent, so a reader of the JSON can count on
// finding them.
Json UncertaintyJson(const Collection& uncertainty) {
    Json out = Json::object();
    for (const char* name : {"UncertaintyISO", "UncertaintyNN"}) {
        const CollectionPtr node = ChildNode(uncertainty, name);
        out[name] = node ? TreeJsonPlain(*node) : Json();
    }
    return out;
}

// One line naming the stations whose damaged records were refused; nothing when none were.
std::string RefusedRecordsText(const COrvProcessedData& data) {
    // Stations are numbered from 1, as in the table above this line. Counts of 0, 2 and 1 give
    // "#2: 2, #3: 1".
    std::string list;
    for (int i = 0; i < data.StationCount(); ++i) {
        const int n = data.Stations()[static_cast<std::size_t>(i)].refusedRecords;
        if (n > 0)
            list += Format("%s#%d: %d", list.empty() ? "" : ", ", i + 1, n);
    }
    return list.empty() ? std::string() : "Records refused (damaged on the line): " + list + "\n";
}

// Takes a fraction, not a percentage: 0.053 prints as "5.3 %".
std::string Percent(double v) {
    return Format("%.1f %%", v * 100.0);
}

}  // namespace

std::string InfoText(const COrvProcessedData& data, const Collection& uncertainty) {
    // Both trees are dereferenced unchecked, so the measurement must already have its settings and
    // system trees.
    const ExportSettings s = ReadExportSettings(*data.SettingsTree(), *data.SystemTree());
    // The factor serves the rated discharge, which the settings hold in a fixed unit. The station
    // series below are requested in display units and must not be scaled again.
    const UnitFactors u = UnitFactorsFor(s.unitSystem);
    std::string out;
    out += Format("Site Name: %s\n", s.siteName);
    out += Format("Site Number: %s\n", s.siteNumber);
    out += Format("Site Location: %s\n", s.siteLocation);
    out += Format("Measurement #: %d\n", s.measurementNumber);
    out += Format("Party: %s\n", s.party);
    out += Format("Start: %s %s   End: %s\n", FormatPackedDate(PackedDateOfRow(data, 1)),
                  FormatPackedTime(EarliestPackedTime(data)),
                  FormatPackedTime(LatestPackedTime(data)));
    out +=
        Format("Rated discharge: %.2f %s\n\n", s.ratedDischargeInM3 * u.discharge, u.dischargeUnit);

    const ExportStations st(data);
    const StationValues v = ReadStationValues(st, ExportUnit::Display);
    const StationSeries& location = v.location;
    const StationSeries& depth = v.depth;
    const StationSeries& speed = v.speed;
    const StationSeries& area = v.area;
    const StationSeries& discharge = v.discharge;
    const StationSeries& percent = v.share;

    // The field widths here, in the unit line and in the station rows must agree, dashes included;
    // change them together or the columns shift.
    out += Format("%5s %4s %10s %10s %10s %10s %10s %10s %8s\n", "#", "Edge", "Location", "Width",
                  "Depth", "Speed", "Area", "Discharge", "% Rated");
    out += Format("%5s %4s %10s %10s %10s %10s %10s %10s %8s\n", "", "", location.unit,
                  location.unit, depth.unit, speed.unit, area.unit, discharge.unit, "%");
    for (int i = 0; i < st.Count(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        // An invalid cell prints a dash padded to ten characters, so the formats passed in must be
        // ten wide too. The share column is eight wide and is therefore handled on its own below.
        const auto value = [k](const StationSeries& c, const char* format) {
            return c.valid[k] ? Format(format, c[k]) : Format("%10s", "-");
        };
        out += Format("%5d %4s ", i + 1, EdgeName(i, st.Count(), st.IsEdge(i), s.startEdge));
        // WidthCounts is asked before Width is dereferenced; a station whose width does not count
        // shows a dash.
        out += value(location, "%10.2f") + " " +
               (v.WidthCounts(k) ? Format("%10.2f", *v.Width(k)) : Format("%10s", "-")) + " " +
               value(depth, "%10.2f") + " " + value(speed, "%10.3f") + " " + value(area, "%10.3f") +
               " " + value(discharge, "%10.4f") + " " +
               (percent.valid[k] ? Format("%8.1f", percent[k]) : Format("%8s", "-")) + "\n";
    }
    // The totals are summed from the series, not from the rounded cells, so adding up the printed
    // figures can differ in the last digit.
    out += Format("Totals: width %.2f %s, area %.2f %s, discharge %.3f %s\n", v.WidthSum(),
                  location.unit, area.Sum(), area.unit, discharge.Sum(), discharge.unit);
    out += RefusedRecordsText(data);

    for (const char* name : {"UncertaintyISO", "UncertaintyNN"}) {
        const CollectionPtr node = ChildNode(uncertainty, name);
        if (!node)
            continue;
        // The total is read by name and printed first, as zero if it is absent. The loop then
        // skips that name so it does not appear twice, and skips child nodes, which have no single
        // value to print.
        out += Format("%s: total %s", name, Percent(node->Read<double>("Uncert-Total", 0.0)));
        for (const auto& item : node->Items()) {
            if (!item.node && item.name != "Uncert-Total")
                out += Format(", %s %s", item.name, Percent(item.value.ToDouble()));
        }
        out += "\n";
    }
    return out;
}

Json InfoJson(const COrvProcessedData& data, const Collection& uncertainty) {
    Json out;
    out["settings"] = TreeJsonPlain(*data.SettingsTree());
    out["system"] = TreeJsonPlain(*data.SystemTree());

    const ExportStations st(data);
    const CColumnTable& table = data.StationTable();
    Json stations = Json::array();
    for (int i = 0; i < st.Count(); ++i) {
        const auto row = static_cast<std::size_t>(i);
        Json station = Json::object();
        for (int c = 0; c < table.ColumnCount(); ++c) {
            const ColumnEntry& e = table.Entry(c);
            const std::string& name = e.field->Name();
            // A field with several columns turns up once for each of them. The first creates the
            // array and the rest append to it, so a three-column field ends as three cells; a
            // missing cell is pushed as null, which keeps the later ones in position.
            if (e.field->NumColumns() > 1) {
                if (!station.contains(name))
                    station[name] = Json::array();
                station[name].push_back(Cell(e.data, row));
            } else {
                station[name] = Cell(e.data, row);
            }
        }
        // The row count comes from ExportStations, so the index is checked against the data's own
        // count before Stations() is read. A row beyond it gets no RefusedRecords key.
        if (i < data.StationCount())
            station["RefusedRecords"] = data.Stations()[row].refusedRecords;
        stations.push_back(std::move(station));
    }
    out["stations"] = std::move(stations);

    const auto storage = ExportUnit::Storage;
    const StationSeries start = st.Column("ProfileStart", storage);
    const StationSeries end = st.Column("ProfileEnd", storage);
    // Adds end minus start for stations that have both limits: a profile from 2.0 to 3.5 adds 1.5.
    // A station lacking either adds nothing.
    double width = 0.0;
    for (int i = 0; i < st.Count(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (start.valid[k] && end.valid[k])
            width += end[k] - start[k];
    }
    // The JSON library reads a list of pairs that each begin with a string as an object, so this
    // becomes three named members.
    out["totals"] = {{"width", width},
                     {"area", st.Column("Area", storage).Sum()},
                     {"discharge", st.Column("DischargeTotal", storage).Sum()}};
    out["uncertainty"] = UncertaintyJson(uncertainty);
    return out;
}

Json ReportJson(const Collection& tree) {
    // An empty tree starts as false and becomes an empty object; without the count test it would
    // pass as all unnamed. A single named item is enough to make the whole node an object.
    bool unnamed = tree.Count() > 0;
    for (const auto& item : tree.Items())
        unnamed = unnamed && item.name.empty();
    Json out = unnamed ? Json::array() : Json::object();
    for (const auto& item : tree.Items()) {
        Json value = item.node ? ReportJson(*item.node) : ValueJson(item.value);
        if (unnamed)
            out.push_back(std::move(value));
        else if (!out.contains(item.name))
            out[item.name] = std::move(value);
    }
    return out;
}

std::string ReportText(const Collection& tree) {
    std::string out;
    // A lambda cannot name itself through auto, so std::function makes the recursion possible. The
    // captures by reference hold because the walk ends before this function returns.
    const std::function<void(const Collection&, int)> walk = [&](const Collection& node,
                                                                 int depth) {
        const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
        int record = 0;
        for (const auto& item : node.Items()) {
            // The counter starts afresh in each node and advances on unnamed items only: unnamed,
            // "A", unnamed prints as [0], A, [1].
            const std::string name = item.name.empty() ? Format("[%d]", record++) : item.name;
            if (item.node) {
                out += indent + name + "\n";
                walk(*item.node, depth + 1);
            } else {
                out += indent + name + " = " + item.value.ToText() + "\n";
            }
        }
    };
    walk(tree, 0);
    return out;
}

}  // namespace tarvik::cli
