// The discharge report tree of the small export measurement (tests/support/export_measurement.h).
#include <gtest/gtest.h>

#include <string>

#include "export/report_tree.h"
#include "support/export_measurement.h"

namespace tarvik {
namespace {

// Converts the item to a string, so the checks below compare the formatted text, decimals
// included. Items stored as numbers are compared as Variant instead.
std::string Text(const Collection& node, std::string_view key) {
    return node.Item(key).As<std::string>();
}

TEST(ReportTree, FullMeasurement) {
    auto data = test::MakeExportMeasurement();
    auto report = Collection::Create();
    report->SetItem("Language", Variant("Deutsch"));
    // Counts the calls of the callback, which captures it by reference; the end of the test
    // expects exactly one call per built tree.
    int uncertaintyCalls = 0;
    // Aggregate initialisation goes by position: language directory, report settings, file name,
    // uncertainty callback, findings. Reordering the fields of ReportContext would break this
    // list.
    ReportContext context{"/usr/share/tarvik/lang",
                          report,
                          "river.tds",
                          [&](Collection& node) {
                              // The callback receives the node that ends up as "Uncertainty" in
                              // the root, so what it creates here is found there after the build.
                              ++uncertaintyCalls;
                              node.CreateNode("UncertaintyISO")->SetItem("Uncert-Total", 0.05);
                          },
                          {}};
    Collection root;
    BuildReportTree(*data, root, context);

    const char* top[] = {"Settings", "User", "Data", "Records", "Statistics", "Uncertainty"};
    // Both the number and the order of the top nodes are fixed. The loop reads names by index, so
    // the count is asserted first.
    ASSERT_EQ(root.Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(root.Name(i), top[i]);
    // The path is the language directory, a slash, the "Language" setting and ".xml".
    EXPECT_EQ(Text(*root.At("Settings"), "LanguagePath"), "/usr/share/tarvik/lang/Deutsch.xml");

    auto user = root.At("User");
    EXPECT_EQ(Text(*user, "SiteName"), "Mill & Creek <North>");
    EXPECT_EQ(user->Item("MeasurementNumber"), Variant(std::int16_t{7}));
    EXPECT_EQ(Text(*user, "BoatUsed"), "Wading rod");
    EXPECT_EQ(Text(*user, "Comments"), "Stable stage");

    auto d = root.At("Data");
    EXPECT_EQ(Text(*d, "FileName"), "river.tds");
    // Settings such as this one stay numeric in the tree, while CellSize and BlankingDistance
    // below are already texts with two decimals.
    EXPECT_EQ(d->Item("RatingDischarge"), Variant(2.0));
    EXPECT_EQ(d->Item("NumberOfCells"), Variant(std::int16_t{4}));
    EXPECT_EQ(Text(*d, "CellSize"), "0.25");
    EXPECT_EQ(Text(*d, "BlankingDistance"), "0.10");
    EXPECT_EQ(d->Item("AveragingInterval"), Variant(10.0));
    EXPECT_EQ(d->Item("ProfilesPerBurst"), Variant(3.0));
    EXPECT_EQ(d->Item("GageHeightStart"), Variant(1.25));
    EXPECT_EQ(d->Item("GageHeightEnd"), Variant(1.30));
    EXPECT_EQ(Text(*d, "MeasurementMode"), "Discharge");
    EXPECT_EQ(Text(*d, "SystemFrequency"), "1500 kHz");
    EXPECT_DOUBLE_EQ(d->Item("FirmwareVersion").ToDouble(), 9.2);
    EXPECT_EQ(Text(*d, "CorrantisVersion"), "1.20");
    EXPECT_EQ(Text(*d, "StartDate"), "13/06/2024");
    EXPECT_EQ(Text(*d, "StartTime"), "10:15:00");
    EXPECT_EQ(Text(*d, "EndTime"), "10:20:10");
    EXPECT_EQ(Text(*d, "UnitDischarge"), "m3/s");
    // The footnote is compared character by character, with no space after "are:". It writes
    // discharge as "cms", although UnitDischarge gives "m3/s" for the same system.
    EXPECT_EQ(Text(*d, "FootNote"),
              "Note: Units for the above parameters are:Distance (m), Velocity (m/s), Area (m2), "
              "Discharge (cms)");
    EXPECT_EQ(d->At("Quality")->Item("DischargeThresholdWarning"), Variant(8.0));
    EXPECT_EQ(d->At("Quality")->Item("DischargeThresholdAlert"), Variant(10.0));
    // A 32-bit integer flag rather than a boolean: 1 here, where a station lies under ice, and 0
    // in the test without stations.
    EXPECT_EQ(d->Item("IcePresent"), Variant(std::int32_t{1}));

    auto records = root.At("Records");
    ASSERT_EQ(records->Count(), 4);
    auto edge = records->At(0);
    // Record nodes have empty names, so they can be reached by index only, in station order: the
    // left edge is 0 and the right edge 3.
    EXPECT_EQ(records->Name(0), "");
    EXPECT_EQ(Text(*edge, "EdgeInfo"), "LEW");
    EXPECT_EQ(Text(*edge, "Duration"), "10");
    EXPECT_EQ(Text(*records->At(3), "EdgeInfo"), "REW");
    auto vertical = records->At(1);
    // Verticals lack the key altogether instead of carrying an empty text, so a consumer has to
    // test for it with Has.
    EXPECT_FALSE(vertical->Has("EdgeInfo"));
    const char* order[] = {
        "Duration",   "Width",          "MeanPrfDirection", "ProfileTime",   "ProfileLocation",
        "WaterDepth", "IceThickness",   "IceDepth",         "VelCorrFactor", "CorrMeanSpeed",
        "Area",       "DischargeTotal", "PercentDischarge", "EffectiveDepth"};
    // The order of the items is part of the result. Adding or moving an item in the record builder
    // means changing this list and the count of 14.
    ASSERT_EQ(vertical->Count(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(vertical->Name(i), order[i]);
    EXPECT_EQ(Text(*vertical, "Duration"), "30");
    EXPECT_EQ(Text(*vertical, "Width"), "1.00");
    EXPECT_EQ(Text(*vertical, "MeanPrfDirection"), "92.5");
    EXPECT_EQ(Text(*vertical, "ProfileTime"), "10:15");
    // Decimals differ by quantity: depths and speeds have three, widths two, the direction one and
    // a station's discharge four.
    EXPECT_EQ(Text(*vertical, "WaterDepth"), "1.200");
    EXPECT_EQ(Text(*vertical, "IceDepth"), "0.150");
    EXPECT_EQ(Text(*vertical, "CorrMeanSpeed"), "0.300");
    EXPECT_EQ(Text(*vertical, "DischargeTotal"), "0.3600");
    // The station carries 0.36 of the rated discharge of 2.0, which is 18 percent. Measured
    // against the total of 0.97 it would be about 37 percent.
    EXPECT_EQ(Text(*vertical, "PercentDischarge"), "18.0");
    // Ice at 0.15 m below the surface of 1.20 m of water.
    EXPECT_EQ(Text(*vertical, "EffectiveDepth"), "1.05");

    auto totals = root.At("Statistics")->At("Totals");
    // The station widths add up to 0.5 + 1 + 1 + 0.5 = 3.00, the divisor of the mean depth below.
    EXPECT_EQ(Text(*totals, "Width"), "3.00");
    EXPECT_EQ(Text(*totals, "Area"), "2.50");
    // The total discharge has two decimals, unlike the four of a single station.
    EXPECT_EQ(Text(*totals, "DischargeTotal"), "0.97");
    // (0.5 x 0.4 + 1 x 1.2 + 1 x 1.0 + 0.5 x 0.2) / 3 = 0.8333; 0.97 / 2.5 = 0.388.
    EXPECT_EQ(Text(*totals, "WaterDepth"), "0.83");
    // The mean speed is total discharge over total area, not an average of the station speeds.
    EXPECT_EQ(Text(*totals, "CorrMeanSpeed"), "0.39");

    EXPECT_EQ(uncertaintyCalls, 1);
    EXPECT_EQ(root.At("Uncertainty")->At("UncertaintyISO")->Item("Uncert-Total"), Variant(0.05));
}

TEST(ReportTree, WithoutStations) {
    auto data = test::MakeExportMeasurement(0);
    Collection root;
    // The report settings are null and the callback is empty. The build must accept both: it falls
    // back to English.xml and leaves the "Uncertainty" node in place without children.
    BuildReportTree(*data, root, ReportContext{"/lang", nullptr, "empty.tds", {}, {}});
    EXPECT_EQ(root.At("Records")->Count(), 0);
    auto d = root.At("Data");
    // Gauge heights are left out when there is no station to take them from, whereas the date
    // below is still written, with zeros in place of day, month and year.
    EXPECT_FALSE(d->Has("GageHeightStart"));
    EXPECT_FALSE(d->Has("GageHeightEnd"));
    EXPECT_EQ(d->Item("IcePresent"), Variant(std::int32_t{0}));
    EXPECT_EQ(Text(*d, "StartDate"), "00/00/0");
    EXPECT_EQ(Text(*root.At("Settings"), "LanguagePath"), "/lang/English.xml");
    // Width and area are zero here, yet the mean depth and mean speed that divide by them come out
    // as "0.00" and not as an empty text or NaN.
    auto totals = root.At("Statistics")->At("Totals");
    for (const char* key : {"Width", "Area", "DischargeTotal", "WaterDepth", "CorrMeanSpeed"})
        EXPECT_EQ(Text(*totals, key), "0.00") << key;
    EXPECT_EQ(root.At("Uncertainty")->Count(), 0);
}

// The quality section: one node per finding, in the order found, locations in display units.
TEST(ReportTree, QualityChecksSection) {
    auto data = test::MakeExportMeasurement();
    ReportContext context;
    // The findings of the real check come first and their number depends on the fixture, so the
    // two added by hand are addressed from the end as n - 2 and n - 1.
    context.findings = CheckQuality(*data, QualityLimits{});
    // Station and level keep their defaults. The report shows such a finding of the whole section
    // with empty Station and Location texts and the level "warning".
    QualityFinding section;
    section.code = "FewVerticals";
    section.message = "3 verticals";
    section.value = 3;
    section.limit = 20;
    context.findings.push_back(section);
    QualityFinding vertical;
    // The index counts from 0 while the report numbers stations from 1, so this one appears as
    // "2".
    vertical.station = 1;
    vertical.location = 2.5;
    vertical.code = "NoVelocity";
    vertical.level = QualityLevel::Alert;
    vertical.message = "no velocity";
    context.findings.push_back(vertical);
    const int n = static_cast<int>(context.findings.size());

    Collection root;
    BuildReportTree(*data, root, context);
    auto checks = root.At("Data")->At("Quality")->At("Checks");
    ASSERT_EQ(checks->Count(), n);
    auto s = checks->At(n - 2);
    EXPECT_EQ(Text(*s, "Station"), "");
    EXPECT_EQ(Text(*s, "Location"), "");
    EXPECT_EQ(Text(*s, "Code"), "FewVerticals");
    EXPECT_EQ(Text(*s, "Level"), "warning");
    // The value and the limit are numeric items, unlike the location, which is formatted as text.
    EXPECT_EQ(s->Item("Value"), Variant(3.0));
    EXPECT_EQ(s->Item("Limit"), Variant(20.0));
    auto v = checks->At(n - 1);
    EXPECT_EQ(Text(*v, "Station"), "2");
    EXPECT_EQ(Text(*v, "Location"), "2.50");
    EXPECT_EQ(Text(*v, "Level"), "alert");
    EXPECT_EQ(Text(*v, "Message"), "no velocity");

    // The context is reused unchanged, so its location is still 2.5 m. The conversion happens
    // while the tree is built: 2.5 x 3.28084 = 8.2021, shown as "8.20".
    data->SetUnitSystem(0);
    Collection english;
    BuildReportTree(*data, english, context);
    EXPECT_EQ(Text(*english.At("Data")->At("Quality")->At("Checks")->At(n - 1), "Location"),
              "8.20");
    // Without findings the section is there, empty.
    Collection none;
    BuildReportTree(*data, none, ReportContext{});
    EXPECT_EQ(none.At("Data")->At("Quality")->At("Checks")->Count(), 0);
}

TEST(ReportTree, EffectiveDepthUnderIceAndSlush) {
    auto data = test::MakeExportMeasurement();
    auto& t = data->StationTable();
    // With surface type 2 the slush depth is taken off: 3.0 - 0.8 = 2.20. Using the ice depth
    // would give 2.50.
    t.Column("WaterDepth")->Set(2, 3.0);
    t.Column("IceDepth")->Set(2, 0.5);
    t.Column("SlushDepth")->Set(2, 0.8);
    t.Column("SurfaceType")->Set(2, 2.0);
    Collection root;
    BuildReportTree(*data, root, ReportContext{});
    EXPECT_EQ(Text(*root.At("Records")->At(2), "EffectiveDepth"), "2.20");
    // Open water keeps the whole depth whatever the ice inputs say.
    t.Column("SurfaceType")->Set(2, 0.0);
    Collection open;
    BuildReportTree(*data, open, ReportContext{});
    EXPECT_EQ(Text(*open.At("Records")->At(2), "EffectiveDepth"), "3.00");
}

// Covers two ways to have no value. Set with kMaskMissing keeps the number that was written, and
// the report prints it; SetMissing leaves no number, and the report prints an empty text.
TEST(ReportTree, NoValueIsAnEmptyTextAndAClearedMaskWhatWasStored) {
    auto data = test::MakeExportMeasurement();
    auto& t = data->StationTable();
    // No rated discharge: processing keeps 0 with a cleared mask for every station's share.
    for (std::size_t s = 0; s < 4; ++s)
        t.Column("PercentDischarge")->Set(s, 0.0, kMaskMissing);
    // Station 1 is under ice; its depth has no value at all.
    t.Column("WaterDepth")->SetMissing(1);
    Collection root;
    BuildReportTree(*data, root, ReportContext{});
    auto records = root.At("Records");
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(Text(*records->At(s), "PercentDischarge"), "0.0") << s;
    EXPECT_EQ(Text(*records->At(1), "WaterDepth"), "");
    // The effective depth is formed from the water depth and is therefore empty too, while the ice
    // depth beside it keeps its own value.
    EXPECT_EQ(Text(*records->At(1), "EffectiveDepth"), "");
    EXPECT_EQ(Text(*records->At(1), "IceDepth"), "0.150");
    // Totals leave the missing depth out: (0.5 x 0.4 + 1 x 1.0 + 0.5 x 0.2) / 3.
    EXPECT_EQ(Text(*root.At("Statistics")->At("Totals"), "WaterDepth"), "0.43");

    // An edge whose depth processing could not form keeps 0; under 0.5 m of ice no water flows.
    t.Column("WaterDepth")->Set(3, 0.0, kMaskMissing);
    t.Column("SurfaceType")->Set(3, 1.0);
    t.Column("IceDepth")->Set(3, 0.5);
    Collection edge;
    BuildReportTree(*data, edge, ReportContext{});
    EXPECT_EQ(Text(*edge.At("Records")->At(3), "WaterDepth"), "0.000");
    // The subtraction gives 0 - 0.5 = -0.5, and the report stops at zero rather than show a
    // negative depth.
    EXPECT_EQ(Text(*edge.At("Records")->At(3), "EffectiveDepth"), "0.00");
}

TEST(ReportTree, MeasurementModeDefaultsToDischarge) {
    auto data = test::MakeExportMeasurement();
    // Removes the setting itself, so the "Discharge" expected below comes from the default. A
    // stored 0, set afterwards, is a different case and reads as "General".
    data->SettingsTree()->At("Standard")->Delete("DischargeMode");
    Collection root;
    BuildReportTree(*data, root, ReportContext{});
    EXPECT_EQ(Text(*root.At("Data"), "MeasurementMode"), "Discharge");
    data->SettingsTree()->At("Standard")->SetItem("DischargeMode", Variant(std::int32_t{0}));
    Collection general;
    BuildReportTree(*data, general, ReportContext{});
    EXPECT_EQ(Text(*general.At("Data"), "MeasurementMode"), "General");
}

TEST(ReportTree, EnglishUnits) {
    auto data = test::MakeExportMeasurement();
    // System 0 selects English display units. The measurement keeps its metric values and the
    // report converts them as it is built.
    data->SetUnitSystem(0);
    Collection root;
    BuildReportTree(*data, root, ReportContext{});
    auto d = root.At("Data");
    // This item is numeric and not rounded, so the full conversion factor is needed: 2.0 x 35.3147
    // is about 70.629.
    EXPECT_DOUBLE_EQ(d->Item("RatingDischarge").ToDouble(), 2.0 * 35.31467011169671);
    EXPECT_EQ(Text(*d, "CellSize"), "0.82");  // 0.25 m x 3.28084
    EXPECT_EQ(Text(*d, "UnitDistance"), "ft");
    EXPECT_EQ(Text(*d, "UnitVelocity"), "ft/s");
    EXPECT_EQ(Text(*d, "UnitArea"), "ft2");
    EXPECT_EQ(Text(*d, "UnitDischarge"), "ft3/s");
    // As in the metric case the footnote has its own abbreviation, "cfs", next to "ft3/s" in
    // UnitDischarge.
    EXPECT_EQ(Text(*d, "FootNote"),
              "Note: Units for the above parameters are:Distance (ft), Velocity (ft/s), "
              "Area (ft2), Discharge (cfs)");
    // 1.20 m of water at the first vertical is 3.937 ft.
    EXPECT_EQ(Text(*root.At("Records")->At(1), "WaterDepth"), "3.937");
}

}  // namespace
}  // namespace tarvik
