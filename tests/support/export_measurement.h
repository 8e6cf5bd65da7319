/*
 * Fills a data document directly from constants and small index formulas, so exported numbers can
 * be checked without running any processing. MakeExportMeasurement installs the instrument and
 * settings trees, resets the document and builds the field tables before it writes the profile
 * rows, the station rows and their cells. The formula helpers take zero-based profile (p), station
 * (s), beam (b) and cell (r) indices. Because each formula mixes its indices with different
 * weights, a swapped row, beam or column changes the exported value.
 */
#pragma once
// A small measurement for the export tests, every number chosen here and written straight into
// the data document's tables: four stations (left edge at 0 m, verticals at 1 and 2 m, right
// edge at 3 m), seven profiles, four cells of three beams. tests/data/export/make_golden.py
// builds the expected files from the same numbers; keep the two in step.
#include <cstdint>
#include <memory>
#include <string>

#include "components/dates.h"
#include "processing/orv_processed_data.h"

namespace tarvik::test {

// One row of the station table, initialised by position, so the member order must match the rows
// below. `first` and `last` are zero-based profile indices, both inclusive: station 1 owns
// profiles 1 to 3. The numbers agree with each other: area is depth times (end - start), discharge
// is area times speed, and percent is taken against the rated discharge of 2.0 in
// ExportSettingsTree. For station 1 that is 1.20 * 1.0 = 1.20, then 1.20 * 0.30 = 0.36, then 18 %.
struct ExportStationValues {
    double location, start, end, isEdge, depth, iceThickness, iceDepth, slushDepth, surface, speed,
        factor, area, discharge, validCells, percent, direction, gauge;
    int first, last;
};

// clang-format off
inline constexpr ExportStationValues kExportStations[] = {
    {0.0, 0.0, 0.5, 1, 0.40, 0.00, 0.00, 0.00, 0, 0.30, 1.00, 0.20, 0.06, 0.0, 3.0, 0.0, 1.25, 0, 0},
    {1.0, 0.5, 1.5, 0, 1.20, 0.10, 0.15, 0.00, 1, 0.30, 1.00, 1.20, 0.36, 3.0, 18.0, 92.5, 1.25, 1, 3},
    {2.0, 1.5, 2.5, 0, 1.00, 0.00, 0.00, 0.00, 0, 0.50, 0.95, 1.00, 0.50, 2.5, 25.0, 88.0, 1.27, 4, 5},
    {3.0, 2.5, 3.0, 1, 0.20, 0.00, 0.00, 0.00, 0, 0.50, 1.00, 0.10, 0.05, 0.0, 2.5, 0.0, 1.30, 6, 6},
};
// clang-format on
inline constexpr int kExportProfiles = 7;
inline constexpr int kExportCells = 4;
inline constexpr int kExportBeams = 3;
// Packed time parts of profiles 1 to 5 (profiles 0 and 6 are the edges, without time).
inline constexpr int kExportTimes[kExportProfiles][3] = {
    {0, 0, 0}, {10, 15, 0}, {10, 15, 10}, {10, 15, 20}, {10, 20, 0}, {10, 20, 10}, {0, 0, 0}};

// Gives 0.35, 0.60, 0.85 and 1.10 for the four cells. The start is the 10 cm blanking distance
// plus one 25 cm cell, and the step is the cell size, both as set in ExportSystemTree, so change
// them together.
inline double ExportCellDepth(int r) {
    return 0.35 + 0.25 * r;
}
inline double ExportStationSpeed(int s, int r) {
    return 0.10 * (s + 1) + 0.01 * r;
}
inline double ExportStationDirection(int s, int r) {
    return 100.0 + 10.0 * s + r;
}
// Never equal to ExportStationSpeed for the same cell, so reading the wrong column shows: station
// 1, cell 2 has 0.14 here and 0.22 there.
inline double ExportCorrectedSpeed(int s, int r) {
    return 0.05 * (s + 1) + 0.02 * r;
}
// Beam, profile and cell each get a decimal place of their own: p = 2, b = 1, r = 3 gives 0.03 +
// 0.1 + 0.003 = 0.133.
inline double ExportSampleVelocity(int p, int b, int r) {
    return 0.01 * (p + 1) + 0.1 * b + 0.001 * r;
}
inline double ExportHeading(int p) {
    return 45.0 + 1.5 * p;
}

// The beam and cell counts come from the constants that also size the tables, so tree and tables
// cannot disagree. The integer width of each Variant is spelled out, since a bare literal would
// make it an int.
inline CollectionPtr ExportSystemTree() {
    auto system = Collection::Create();
    auto conf = system->CreateNode("Conf");
    conf->SetItem("NumberOfBeams", Variant(static_cast<std::uint8_t>(kExportBeams)));
    conf->SetItem("SerialNumber", Variant("ORV-1234"));
    conf->SetItem("SoftwareVersion", Variant(std::uint8_t{92}));
    conf->SetItem("SystemFreq", Variant(std::uint8_t{1}));
    auto setup = system->CreateNode("Setup");
    setup->SetItem("NumberOfCells", Variant(std::int32_t{kExportCells}));
    setup->SetItem("CellSizeInCm", Variant(std::int32_t{25}));
    setup->SetItem("BlankingDistanceInCm", Variant(std::int16_t{10}));
    setup->SetItem("UserSalinity", Variant(0.5));
    setup->SetItem("AveragingInterval", Variant(std::int16_t{10}));
    setup->SetItem("ProfilesPerBurst", Variant(std::int32_t{3}));
    setup->SetItem("CommentLine1", Variant("Gauge read at start"));
    system->CreateNode("Options")->SetItem("BottomTrack", Variant(std::uint8_t{0}));
    system->CreateNode("Other")->SetItem("ApplicationVersion", Variant("1.20"));
    return system;
}

inline CollectionPtr ExportSettingsTree() {
    auto settings = Collection::Create();
    auto standard = settings->CreateNode("Standard");
    standard->SetItem("UnitSystem", Variant(std::int16_t{1}));
    standard->SetItem("DischargeMode", Variant(std::int32_t{1}));
    auto processing = settings->CreateNode("Processing");
    processing->SetItem("StartEdge", Variant(std::uint8_t{0}));
    processing->SetItem("MagneticDeclination", Variant(12.5));
    auto site = settings->CreateNode("SiteInformation");
    // Holds characters that must be escaped in XML or HTML text.
    site->SetItem("SiteName", Variant("Mill & Creek <North>"));
    site->SetItem("SiteNumber", Variant("08-123"));
    site->SetItem("SiteLocation", Variant("Old bridge"));
    site->SetItem("MeasurementParty", Variant("A. Berg"));
    site->SetItem("MeasurementBoat", Variant("Wading rod"));
    site->SetItem("MeasurementWeather", Variant("Overcast, light wind"));
    site->SetItem("SiteComments", Variant("Stable stage"));
    site->SetItem("MeasurementNumber", Variant(std::int16_t{7}));
    // The base of the percent column in kExportStations; changing it alone would leave those
    // percentages inconsistent.
    site->SetItem("RatedDischargeInM3", Variant(2.0));
    site->SetItem("TransectAzimuthInDegrees", Variant(90.0));
    return settings;
}

// The field and column must already exist in the table and the row must have been added, because
// the value is written straight through the looked-up column.
inline void SetValue(CColumnTable& table, const char* field, std::size_t row, double value,
                     int column = 0) {
    table.Column(field, column)->Set(row, value);
}

// The measurement; `stations` keeps the first stations of the list (all four by default).
inline std::unique_ptr<COrvProcessedData> MakeExportMeasurement(int stations = 4) {
    auto data = std::make_unique<COrvProcessedData>();
    data->SetInstrumentTrees(ExportSystemTree(), ExportSettingsTree());
    data->Reset();
    data->BuildFieldTables(0, kExportCells, kExportBeams, 0);

    // A shortened measurement ends just before the first profile of the next station: stations = 2
    // takes kExportStations[2].first = 4, hence profiles 0 to 3. The full list has no next station
    // to ask, so it needs its own case. Valid counts are 0 to 4.
    const int profiles = stations == 4 ? kExportProfiles : kExportStations[stations].first;
    for (int p = 0; p < profiles; ++p) {
        data->AppendProfileRow(kExportCells);
        CColumnTable& row = data->Profiles();
        const auto k = static_cast<std::size_t>(p);
        SetValue(row, "ProfileNumber", k, p + 1);
        SetValue(row, "Heading", k, ExportHeading(p));
        // Tests against the full profile count, not `profiles`, so a shortened measurement still
        // gives its last vertical profile a date and time.
        if (p != 0 && p != kExportProfiles - 1) {
            SetValue(row, "ProfileDate", k, PackDate(2024, 6, 13));
            const auto& t = kExportTimes[p];
            SetValue(row, "ProfileTime", k, PackTime(t[0], t[1], t[2]));
        }
        CColumnTable& cells = data->Cells(p);
        for (int r = 0; r < kExportCells; ++r) {
            const auto c = static_cast<std::size_t>(r);
            SetValue(cells, "CellLocation", c, ExportCellDepth(r));
            for (int b = 0; b < kExportBeams; ++b)
                SetValue(cells, "Velocity", c, ExportSampleVelocity(p, b, r), b);
        }
    }

    // The station rows and their cell tables must exist before the loop below fills them by index.
    data->EnsureStationRows(stations, kExportCells);
    CColumnTable& t = data->StationTable();
    for (int s = 0; s < stations; ++s) {
        const ExportStationValues& v = kExportStations[s];
        // The list entry and table row k describe the same station, so both must be added in the
        // same order.
        data->Stations().push_back({v.first, v.last, v.location});
        const auto k = static_cast<std::size_t>(s);
        SetValue(t, "ProfileNumber", k, s + 1);
        SetValue(t, "ProfileLocation", k, v.location);
        SetValue(t, "ProfileStart", k, v.start);
        SetValue(t, "ProfileEnd", k, v.end);
        SetValue(t, "IsEdge", k, v.isEdge);
        SetValue(t, "WaterDepth", k, v.depth);
        SetValue(t, "IceThickness", k, v.iceThickness);
        SetValue(t, "IceDepth", k, v.iceDepth);
        SetValue(t, "SlushDepth", k, v.slushDepth);
        SetValue(t, "SurfaceType", k, v.surface);
        SetValue(t, "CorrMeanSpeed", k, v.speed);
        SetValue(t, "VelCorrFactor", k, v.factor);
        SetValue(t, "Area", k, v.area);
        SetValue(t, "DischargeTotal", k, v.discharge);
        SetValue(t, "TotalValidCells", k, v.validCells);
        SetValue(t, "PercentDischarge", k, v.percent);
        SetValue(t, "MeanPrfDirection", k, v.direction);
        SetValue(t, "GageHeight1", k, v.gauge);
        if (!v.isEdge) {
            const auto& time = kExportTimes[v.first];
            // A day number plus the fraction of the day in minutes: 10:15 is 615 / 1440, giving
            // about 45456.4271. Seconds are left out, which loses nothing because the first
            // profiles of both verticals start on a full minute.
            SetValue(t, "ProfileTime", k, 45456.0 + (time[0] * 60 + time[1]) / 1440.0);
        }
        CColumnTable& cells = data->StationCells(s);
        for (int r = 0; r < kExportCells; ++r) {
            const auto c = static_cast<std::size_t>(r);
            SetValue(cells, "CellLocation", c, ExportCellDepth(r));
            SetValue(cells, "Speed", c, ExportStationSpeed(s, r));
            SetValue(cells, "Direction", c, ExportStationDirection(s, r));
            SetValue(cells, "CorrectedSpeed", c, ExportCorrectedSpeed(s, r));
        }
    }
    return data;
}

}  // namespace tarvik::test
