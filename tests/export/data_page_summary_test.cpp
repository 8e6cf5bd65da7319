#include "export/data_page_summary.h"

#include <gtest/gtest.h>

#include <map>

#include "components/dates.h"
#include "support/export_measurement.h"

namespace tarvik {
namespace {

// Label and value by key, with the section order kept apart.
struct Rows {
    // Keys go both into a list and into the maps. A key that came twice would overwrite its
    // earlier label and value in the maps but still show up in the ordered list.
    explicit Rows(const std::vector<SummarySection>& sections) {
        for (const SummarySection& s : sections) {
            headers.push_back(s.header);
            for (const SummaryRow& r : s.rows) {
                keys.push_back(r.key);
                label[r.key] = r.label;
                value[r.key] = r.value;
            }
        }
    }
    std::vector<std::string> headers;
    std::vector<std::string> keys;
    std::map<std::string, std::string> label;
    std::map<std::string, std::string> value;
};

TEST(DataPageSummary, SectionsRowsLabelsAndValuesInMetricUnits) {
    auto data = test::MakeExportMeasurement();
    data->SettingsTree()
        ->CreateNode("SiteInformation")
        ->SetItem("MeasurementQuality", Variant(std::int16_t{3}));
    const Rows r(DataPageSummary(*data, "Vertical"));
    EXPECT_EQ(r.headers, (std::vector<std::string>{"Site Information", "Measurement Information",
                                                   "Transect Results", "Discharge Results"}));
    EXPECT_EQ(r.keys, (std::vector<std::string>{"SiteName",
                                                "SiteNumber",
                                                "SiteLocation",
                                                "MeasurementParty",
                                                "MeasurementQuality",
                                                "MeasurementNumber",
                                                "StartEdge",
                                                "TransectAzimuthInDegrees",
                                                "WaterLevelStart",
                                                "WaterLevelEnd",
                                                "NumberOfStations",
                                                "Date",
                                                "StartTime",
                                                "EndTime",
                                                "CorrMeanSpeed",
                                                "Width",
                                                "Area",
                                                "DischargeTop",
                                                "DischargeMiddle",
                                                "DischargeBottom",
                                                "DischargeTotal",
                                                "RatedDischargeInM3",
                                                "PercentDischarge"}));
    const std::map<std::string, std::pair<std::string, std::string>> expected{
        {"SiteName", {"Site Name", "Mill & Creek <North>"}},
        {"MeasurementQuality", {"Measurement Quality", "Good"}},
        {"MeasurementNumber", {"Measurement Number", "7"}},
        {"StartEdge", {"Start Edge", "LEW"}},
        {"TransectAzimuthInDegrees", {"Azimuth", "90.00"}},
        {"WaterLevelStart", {"Start Water Level (m)", "1.25"}},
        {"WaterLevelEnd", {"End Water Level (m)", "1.30"}},
        {"NumberOfStations", {"Number of Verticals", "4"}},
        {"Date", {"Date", "13/06/2024"}},  // day first, as the exports write it
        {"StartTime", {"Start Time", "10:15:00"}},
        {"EndTime", {"End Time", "10:20:10"}},
        {"CorrMeanSpeed", {"Normalized Velocity (m/s)", "0.4"}},  // 0.97 / 2.5
        {"Width", {"Width (m)", "3.00"}},
        {"Area", {"Area (m2)", "2.5"}},
        {"DischargeTotal", {"Total Discharge (cms)", "0.97"}},
        {"RatedDischargeInM3", {"Rated Discharge (cms)", "2.00"}},
        {"PercentDischarge", {"% Difference", "-51.50"}},
    };
    for (const auto& [key, lv] : expected) {
        EXPECT_EQ(r.label.at(key), lv.first) << key;
        EXPECT_EQ(r.value.at(key), lv.second) << key;
    }
}

TEST(DataPageSummary, EnglishUnitsConvertLabelsAndValues) {
    auto data = test::MakeExportMeasurement();
    data->SetUnitSystem(0);
    const Rows r(DataPageSummary(*data, "Location"));
    EXPECT_EQ(r.label.at("WaterLevelStart"), "Start Water Level (ft)");
    EXPECT_EQ(r.value.at("WaterLevelStart"), "4.10");  // 1.25 m
    EXPECT_EQ(r.label.at("Width"), "Width (ft)");
    EXPECT_EQ(r.value.at("Width"), "9.84");
    // The key keeps its M3 name in both systems; label and value change: 2.00 * 3.28084^3 = 70.63.
    EXPECT_EQ(r.label.at("RatedDischargeInM3"), "Rated Discharge (cfs)");
    EXPECT_EQ(r.value.at("RatedDischargeInM3"), "70.63");
    EXPECT_EQ(r.label.at("DischargeTotal"), "Total Discharge (cfs)");
    EXPECT_EQ(r.value.at("DischargeTotal"), "34.26");
    EXPECT_EQ(r.value.at("PercentDischarge"), "-51.50");  // a ratio: no unit
    EXPECT_EQ(r.label.at("NumberOfStations"), "Number of Locations");
}

TEST(DataPageSummary, TwoStationsOrFewerShowAZeroDate) {
    auto data = test::MakeExportMeasurement(2);
    const Rows r(DataPageSummary(*data, "Location"));
    // The zero date replaces the fixture's real one, whereas the station count is still shown.
    EXPECT_EQ(r.value.at("Date"), "00/00/0");
    EXPECT_EQ(r.value.at("NumberOfStations"), "2");
}

TEST(DataPageSummary, EqualTimesShowAsStartAndEndAndARatedDischargeOfZeroGivesZero) {
    auto data = test::MakeExportMeasurement();
    // With one time throughout, the earliest and the latest are the same, and both rows must still
    // be filled.
    DoubleArray* times = data->ProfileColumn("ProfileTime");
    for (std::size_t i = 0; i < times->Count(); ++i)
        times->Set(i, PackTime(9, 5, 7));
    data->SettingsTree()
        ->CreateNode("SiteInformation")
        ->SetItem("RatedDischargeInM3", Variant(0.0));
    const Rows r(DataPageSummary(*data, "Location"));
    EXPECT_EQ(r.value.at("StartTime"), "09:05:07");
    EXPECT_EQ(r.value.at("EndTime"), "09:05:07");
    EXPECT_EQ(r.value.at("RatedDischargeInM3"), "0.00");
    // The percentage is relative to the rated discharge, so a zero there is a case of its own and
    // gives 0.00, not infinity.
    EXPECT_EQ(r.value.at("PercentDischarge"), "0.00");
}

TEST(DataPageSummary, AnEmptyMeasurementShowsZeroTimesAndNoResults) {
    COrvProcessedData data;
    data.BuildFieldTables(0, 4, 3, 0);
    const Rows r(DataPageSummary(data, "Location"));
    EXPECT_EQ(r.value.at("StartTime"), "00:00:00");
    EXPECT_EQ(r.value.at("Date"), "00/00/0");
    EXPECT_EQ(r.value.at("MeasurementQuality"), "--");
    // The row exists with an empty value: these results stay blank where times and date show
    // zeros.
    EXPECT_EQ(r.value.at("Width"), "");
    EXPECT_EQ(r.value.at("CorrMeanSpeed"), "");
}

}  // namespace
}  // namespace tarvik
