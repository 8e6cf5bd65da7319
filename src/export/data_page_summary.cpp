#include "export/data_page_summary.h"

#include <algorithm>
#include <cmath>

#include "components/collection_nodes.h"
#include "components/dates.h"
#include "components/text_format.h"
#include "components/units.h"
#include "export/orv_exporter_values.h"
#include "export/report_tree.h"
#include "export/station_values.h"

namespace tarvik {

namespace {

// The rating as entered, "--" when none was.
std::string QualityText(int quality) {
    const std::string text = MeasurementRatingText(quality);
    return text.empty() ? std::string("--") : text;
}

std::string WithPrecision(double value, int precision) {
    // Formats twice: the first pass builds the format itself, "%%" becoming a single "%", so
    // precision 2 yields "%.2f" and 3.14159 then reads "3.14". The clamp keeps a negative
    // precision from producing a malformed format.
    return FormatV(Format("%%.%df", std::clamp(precision, 0, 15)), {value});
}

// The title of a field with its display unit, as result rows name it.
std::string FieldLabel(const CField& field) {
    const std::string& unit = field.DisplayUnitName();
    return unit.empty() ? field.Title() : field.Title() + " (" + unit + ")";
}

}  // namespace

std::vector<SummarySection> DataPageSummary(const COrvProcessedData& data,
                                            std::string_view stationNoun) {
    const Collection& settings = *data.SettingsTree();
    const ExportSettings s = ReadExportSettings(settings, *data.SystemTree());
    const bool metric = IsMetricUnitSystem(s.unitSystem);
    const double f = metric ? 1.0 : kFeetPerMetre;
    const std::string lengthUnit = metric ? " (m)" : " (ft)";
    const std::string dischargeUnit = metric ? " (cms)" : " (cfs)";
    const ExportStations st(data);
    const int n = st.Count();

    std::vector<SummarySection> out;
    int quality = 0;
    if (const CollectionPtr site = ChildNode(settings, "SiteInformation"))
        quality = site->Read<int>("MeasurementQuality", 0);
    out.push_back({"Site Information",
                   {{"SiteName", "Site Name", s.siteName},
                    {"SiteNumber", "Site Number", s.siteNumber},
                    {"SiteLocation", "Site Location", s.siteLocation},
                    {"MeasurementParty", "Measurement Party", s.party},
                    {"MeasurementQuality", "Measurement Quality", QualityText(quality)}}});

    // Gauge heights of the first and last station, in display units with the field's precision.
    SummaryRow levelStart{"WaterLevelStart", "Start Water Level" + lengthUnit, {}};
    SummaryRow levelEnd{"WaterLevelEnd", "End Water Level" + lengthUnit, {}};
    if (const CField* gauge = FindExportField(data, station_column::kGauge); gauge && n > 0) {
        const StationSeries g = st.Column(station_column::kGauge, ExportUnit::Display);
        if (auto v = g.At(0))
            levelStart.value = WithPrecision(*v, gauge->Precision());
        if (auto v = g.At(static_cast<std::size_t>(n - 1)))
            levelEnd.value = WithPrecision(*v, gauge->Precision());
    }
    out.push_back({"Measurement Information",
                   {{"MeasurementNumber", "Measurement Number",
                     Format("%.0f", static_cast<double>(s.measurementNumber))},
                    {"StartEdge", "Start Edge", s.startEdge == 1 ? "REW" : "LEW"},
                    {"TransectAzimuthInDegrees", "Azimuth", Format("%.2f", s.azimuth)},
                    levelStart,
                    levelEnd}});

    SummarySection transect{"Transect Results", {}};
    transect.rows.push_back({"NumberOfStations", "Number of " + std::string(stationNoun) + "s",
                             Format("%d", data.StationCount())});
    // The date as the exports and the command-line tool write it: one format everywhere.
    transect.rows.push_back({"Date", "Date", FormatPackedDate(PackedDateOfRow(data, 1))});
    transect.rows.push_back(
        {"StartTime", "Start Time", FormatPackedTime(EarliestPackedTime(data))});
    transect.rows.push_back({"EndTime", "End Time", FormatPackedTime(LatestPackedTime(data))});

    const StationValues stored = ReadStationValues(st, ExportUnit::Storage);
    const double areaSum = stored.area.Sum();
    const double dischargeSum = stored.discharge.Sum();
    SummaryRow speed{"CorrMeanSpeed", {}, {}};
    if (const CField* field = FindExportField(data, station_column::kSpeed)) {
        speed.label = FieldLabel(*field);
        // The section's mean: its discharge over its area.
        if (areaSum > 0.0) {
            const double metres = dischargeSum / areaSum;
            speed.value = WithPrecision(
                field->DisplayUnit().FromMetric(field->StorageUnit().ToMetric(metres)),
                field->Precision());
        }
    }
    transect.rows.push_back(speed);

    SummaryRow width{"Width", "Width", {}};
    if (const CField* startField = FindExportField(data, station_column::kStart)) {
        if (!startField->DisplayUnitName().empty())
            width.label += " (" + startField->DisplayUnitName() + ")";
        const DoubleArray* starts = data.StationTable().Column(station_column::kStart);
        const DoubleArray* ends = data.StationTable().Column(station_column::kEnd);
        if (starts && ends && starts->Minimum() && ends->Maximum()) {
            // In the unit its label names.
            const double metres =
                startField->StorageUnit().ToMetric(*ends->Maximum() - *starts->Minimum());
            width.value = Format("%.2f", startField->DisplayUnit().FromMetric(metres));
        }
    }
    transect.rows.push_back(width);

    // Sums over the stations of a results field, with its label and precision.
    const auto sumRow = [&](std::string_view key) {
        SummaryRow row{std::string(key), {}, {}};
        if (const CField* field = FindExportField(data, key)) {
            row.label = FieldLabel(*field);
            const StationSeries v = st.Column(key, ExportUnit::Display);
            if (!v.values.empty())
                row.value = WithPrecision(v.Sum(), field->Precision());
        }
        return row;
    };
    transect.rows.push_back(sumRow(station_column::kArea));
    out.push_back(std::move(transect));

    const double rated = s.ratedDischargeInM3;
    out.push_back({"Discharge Results",
                   {sumRow(station_column::kDischargeTop),
                    sumRow(station_column::kDischargeMiddle),
                    sumRow(station_column::kDischargeBottom),
                    sumRow(station_column::kDischarge),
                    {"RatedDischargeInM3", "Rated Discharge" + dischargeUnit,
                     Format("%.2f", rated * f * f * f)},
                    {"PercentDischarge", "% Difference",
                     Format("%.2f", rated != 0.0 ? (dischargeSum / rated - 1.0) * 100.0 : 0.0)}}});
    return out;
}

}  // namespace tarvik
