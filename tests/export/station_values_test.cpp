/*
 * Checks that ReadStationValues copies the columns of the station table into the matching series
 * of StationValues, with a validity flag per station. One table of member pointers, kMappings,
 * ties each column name to its series and to the fixture value behind it, and both the plain read
 * and the missing-column test loop over it. The remaining tests cover widths derived from start
 * and end, and the conversion to display units. Lengths are converted on request, while the
 * station time stays as stored.
 */
#include "export/station_values.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/export_measurement.h"

namespace tarvik {
namespace {

using test::ExportStationValues;
using test::kExportStations;

// Each series of the station values, the station-table column it reads and the fixture's value
// written there.
struct Mapping {
    // The name is looked up in the station table at run time, so a misspelt one shows up as a
    // failing test and not as a compile error.
    std::string_view column;
    // Pointers to members let one loop apply v.*m.series to a StationValues object and the pointer
    // below to a fixture row.
    StationSeries StationValues::*series;
    double ExportStationValues::*expected;
};
// A new series needs a row here to be covered by both loops. The station time has no row, because
// the edges have none and the loops expect four valid values.
constexpr Mapping kMappings[] = {
    {"ProfileLocation", &StationValues::location, &ExportStationValues::location},
    {"ProfileStart", &StationValues::start, &ExportStationValues::start},
    {"ProfileEnd", &StationValues::end, &ExportStationValues::end},
    {"MeanPrfDirection", &StationValues::direction, &ExportStationValues::direction},
    {"WaterDepth", &StationValues::depth, &ExportStationValues::depth},
    {"IceThickness", &StationValues::iceThickness, &ExportStationValues::iceThickness},
    {"IceDepth", &StationValues::iceDepth, &ExportStationValues::iceDepth},
    {"SlushDepth", &StationValues::slushDepth, &ExportStationValues::slushDepth},
    {"SurfaceType", &StationValues::surface, &ExportStationValues::surface},
    {"CorrMeanSpeed", &StationValues::speed, &ExportStationValues::speed},
    {"VelCorrFactor", &StationValues::factor, &ExportStationValues::factor},
    {"Area", &StationValues::area, &ExportStationValues::area},
    {"DischargeTotal", &StationValues::discharge, &ExportStationValues::discharge},
    {"PercentDischarge", &StationValues::share, &ExportStationValues::percent},
    {"GageHeight1", &StationValues::gauge, &ExportStationValues::gauge},
    {"TotalValidCells", &StationValues::validCells, &ExportStationValues::validCells},
};

// The station table without one column, the others kept with their values.
void DropColumn(CColumnTable& table, std::string_view name) {
    // Builds a second table with the same number of rows and moves it over the original, so
    // pointers to columns taken before the call must not be used afterwards.
    CColumnTable kept(table.Rows());
    for (int i = 0; i < table.ColumnCount(); ++i) {
        const ColumnEntry& e = table.Entry(i);
        if (e.field->Name() == name)
            continue;
        kept.AddColumn(*e.field, e.column);
        // AddColumn creates the column from its field and column number only; the values are
        // copied separately into the entry just added, which is the last one.
        kept.Entry(kept.ColumnCount() - 1).data = e.data;
    }
    table = std::move(kept);
}

TEST(StationValues, EachSeriesReadsItsColumn) {
    const auto data = test::MakeExportMeasurement();
    const ExportStations st(*data);
    const StationValues v = ReadStationValues(st, ExportUnit::Storage);
    ASSERT_EQ(st.Count(), 4);
    for (const Mapping& m : kMappings) {
        const StationSeries& series = v.*m.series;
        ASSERT_EQ(series.values.size(), 4u) << m.column;
        for (std::size_t k = 0; k < 4; ++k) {
            // At gives an optional-like result: it compares equal to a number when there is a
            // value and tests false when there is none.
            EXPECT_EQ(series.At(k), kExportStations[k].*m.expected) << m.column << " " << k;
            EXPECT_TRUE(series.valid[k]) << m.column << " " << k;
        }
    }
    // The station time: set on the verticals only, as stored.
    EXPECT_FALSE(v.time.At(0));
    // Time is a day number plus a fraction of a day: 10:15 is 615 of 1440 minutes, about 0.427.
    EXPECT_DOUBLE_EQ(v.time[1], 45456.0 + (10 * 60 + 15) / 1440.0);
}

TEST(StationValues, WidthsFromStartAndEnd) {
    auto data = test::MakeExportMeasurement();
    data->StationTable().Column("ProfileEnd")->SetMissing(2);
    // The ExportStations object is a temporary that ends with this statement, so the values read
    // must not refer to it.
    const StationValues v = ReadStationValues(ExportStations(*data), ExportUnit::Storage);
    EXPECT_EQ(v.Width(1), 1.0);
    EXPECT_FALSE(v.Width(2));
    EXPECT_FALSE(v.WidthCounts(2));
    // Station 2 has lost its end and so its width of 1.0; the sum skips it and gives 2.0 instead
    // of 3.0.
    EXPECT_DOUBLE_EQ(v.WidthSum(), 0.5 + 1.0 + 0.5);
}

TEST(StationValues, DisplayUnitConvertsLengthsButNotTheTime) {
    auto data = test::MakeExportMeasurement();
    data->SetUnitSystem(0);
    const ExportStations st(*data);
    const StationValues feet = ReadStationValues(st, ExportUnit::Display);
    const StationValues stored = ReadStationValues(st, ExportUnit::Storage);
    EXPECT_NEAR(feet.location[1], 3.28084, 1e-4);
    EXPECT_EQ(feet.location.unit, "ft");
    // Both reads come from the same measurement, so an exact comparison shows that the time passed
    // through without a conversion.
    EXPECT_EQ(feet.time[1], stored.time[1]);
}

TEST(StationValues, AnAbsentColumnReadsAsNoValueTheOthersStay) {
    for (const Mapping& m : kMappings) {
        // A new measurement for each mapping, since DropColumn changes the table and the columns
        // removed earlier would otherwise stay away.
        auto data = test::MakeExportMeasurement();
        DropColumn(data->StationTable(), m.column);
        ASSERT_EQ(data->StationTable().Column(m.column), nullptr);
        const StationValues v = ReadStationValues(ExportStations(*data), ExportUnit::Storage);
        const StationSeries& gone = v.*m.series;
        // The series keeps one slot per station even without its column, so code that indexes by
        // station stays within range.
        ASSERT_EQ(gone.values.size(), 4u) << m.column;
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_FALSE(gone.At(k)) << m.column << " " << k;
            EXPECT_FALSE(gone.valid[k]) << m.column << " " << k;
        }
        EXPECT_EQ(gone.Sum(), 0.0) << m.column;
        for (const Mapping& other : kMappings) {
            if (other.column == m.column)
                continue;
            EXPECT_EQ((v.*other.series).At(1), kExportStations[1].*other.expected)
                << m.column << " dropped, " << other.column;
        }
    }
}

}  // namespace
}  // namespace tarvik
