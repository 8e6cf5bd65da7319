// The ASCII, XML and FPX exports of a small measurement whose every number is chosen in
// tests/support/export_measurement.h.
//
// Golden files: tests/data/export/*.{rpt,true,norm,raw,xml} are written by
// tests/data/export/make_golden.py, which lays the files out on its own from the same numbers.
// After changing the fixture or a layout, update the script, run `python3 make_golden.py` in
// that folder and review the diff of the expected files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/dates.h"
#include "export/fpx_export.h"
#include "export/orv_exporter.h"
#include "support/export_measurement.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

// Builds the settings that drive an export. Format 0 is text, 1 XML and 2 FPX; Data picks the text
// layout, from 0 to 3 for .rpt, .true, .norm and .raw. The default overwrite option 1 replaces an
// existing file without asking, so the helper below can't stop at a question.
CollectionPtr ExportNode(int format, int data, int overwrite = 1) {
    auto node = Collection::Create();
    node->SetItem("Format", Variant(static_cast<std::uint8_t>(format)));
    node->SetItem("Data", Variant(static_cast<std::uint8_t>(data)));
    node->SetItem("OverwriteOption", Variant(static_cast<std::uint8_t>(overwrite)));
    return node;
}

// Exports into a fresh folder and returns the file's bytes.
std::string ExportBytes(COrvProcessedData& data, int format, int dataKind, const std::string& tag) {
    const auto dir = test::TestPath(tag);
    std::filesystem::create_directories(dir);
    COrvExporter exporter(data, ExportNode(format, dataKind));
    EXPECT_TRUE(exporter.Export(dir / "river.tds")) << exporter.LastError();
    // Export also returns true when it keeps an existing file, so Written is what proves that
    // these bytes came from this run.
    EXPECT_TRUE(exporter.Written());
    return test::ReadFileBytes(exporter.TargetPath());
}

// CR LF separated lines of an export file (the first, empty piece dropped).
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> out;
    // The text after the last CR LF is pushed too, so a file that ends in CR LF yields an empty
    // last entry. CR LF, A, CR LF, B splits into an empty piece, A and B, and A ends up at index
    // 0.
    std::size_t pos = 0;
    while (pos <= bytes.size()) {
        const std::size_t next = bytes.find("\r\n", pos);
        out.push_back(
            bytes.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        if (next == std::string::npos)
            break;
        pos = next + 2;
    }
    if (!out.empty() && out.front().empty())
        out.erase(out.begin());
    return out;
}

// One export and its stored result: unitSystem 1 is metric and 0 English, and golden is the
// expected file's name, which also tags the output folder and names the test.
struct GoldenCase {
    int unitSystem;
    int format;
    int data;
    const char* golden;
};

class ExportGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ExportGolden, WholeFileMatches) {
    const GoldenCase& c = GetParam();
    auto data = test::MakeExportMeasurement();
    data->SetUnitSystem(c.unitSystem);
    const std::string expected =
        test::ReadFileBytes(test::DataPath(std::string("export/") + c.golden));
    ASSERT_FALSE(expected.empty()) << c.golden;
    const std::string actual = ExportBytes(*data, c.format, c.data, c.golden);
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ExportGolden,
                         testing::Values(GoldenCase{1, 0, 0, "summary_metric.rpt"},
                                         GoldenCase{0, 0, 0, "summary_english.rpt"},
                                         GoldenCase{1, 0, 1, "profiles_metric.true"},
                                         GoldenCase{1, 0, 2, "profiles_metric.norm"},
                                         GoldenCase{1, 0, 3, "profiles_metric.raw"},
                                         GoldenCase{0, 0, 1, "profiles_english.true"},
                                         GoldenCase{0, 0, 3, "profiles_english.raw"},
                                         GoldenCase{1, 1, 0, "summary_metric.xml"},
                                         GoldenCase{0, 1, 0, "summary_english.xml"}),
                         [](const testing::TestParamInfo<GoldenCase>& param) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dot becomes an underscore, as in summary_metric_rpt. The file names
                             // must differ from one another, since duplicate test names are
                             // rejected.
                             std::string name = param.param.golden;
                             for (char& ch : name) {
                                 if (ch == '.')
                                     ch = '_';
                             }
                             return name;
                         });

TEST(ExportPathRule, ExtensionAndDirectory) {
    ExportOptions o;
    // ExportPath swaps the measurement's extension for the one that format and data select; with
    // directory option 1 it keeps just the file name and puts it under defaultExportDir, with or
    // without a closing slash.
    o.data = 2;
    EXPECT_EQ(ExportPath("/data/river.tds", o), "/data/river.norm");
    o.exportDirOption = 1;
    o.defaultExportDir = "/out";
    EXPECT_EQ(ExportPath("/data/river.tds", o), "/out/river.norm");
    o.defaultExportDir = "/out/";
    EXPECT_EQ(ExportPath("/data/river.tds", o), "/out/river.norm");
    o.exportDirOption = 0;
    const char* expected[] = {"/d/river.rpt", "/d/river.true", "/d/river.norm", "/d/river.raw"};
    for (std::uint8_t d = 0; d < 4; ++d) {
        o.data = d;
        EXPECT_EQ(ExportPath("/d/river.tds", o), expected[d]);
    }
    // data is still 3 from the loop, which shows that for XML and FPX the extension does not
    // follow it.
    o.format = 1;
    EXPECT_EQ(ExportPath("/d/river.tds", o), "/d/river.xml");
    o.format = 2;
    EXPECT_EQ(ExportPath("/d/river.tds", o), "/d/river.fpx");
    o.format = 0;
    o.data = 0;
    EXPECT_EQ(ExportPath("/d/river", o), "/d/river.rpt");
    // 4 is one past the last text layout, and format 3 below is one past the last format; both
    // give an empty path rather than a guessed extension.
    o.data = 4;
    EXPECT_TRUE(ExportPath("/d/river.tds", o).empty());
    o.data = 0;
    o.format = 3;
    EXPECT_TRUE(ExportPath("/d/river.tds", o).empty());
}

TEST(ExportPathRule, DefaultsFromAnEmptyNode) {
    const ExportOptions o = ExportOptions::Read(Collection());
    EXPECT_EQ(o.format, 0);
    EXPECT_EQ(o.data, 0);
    EXPECT_EQ(o.overwriteOption, 0);
    EXPECT_EQ(o.exportDirOption, 0);
    EXPECT_EQ(o.defaultExportDir, DefaultExportDirectory());
}

TEST(ExportDriver, FixedDirectoryOption) {
    auto data = test::MakeExportMeasurement();
    auto node = ExportNode(0, 2);
    node->SetItem("ExportDirOption", Variant(std::uint8_t{1}));
    node->SetItem("DefaultExportDir", Variant(test::TestPath("fixed").string()));
    std::filesystem::create_directories(test::TestPath("fixed"));
    COrvExporter exporter(*data, node);
    // The elsewhere folder is not created by this test: with directory option 1 the measurement
    // path supplies just the file name, so its folder is not needed.
    ASSERT_TRUE(exporter.Export(test::TestPath("elsewhere") / "river.tds"));
    EXPECT_EQ(exporter.TargetPath(), test::TestPath("fixed") / "river.norm");
    EXPECT_TRUE(std::filesystem::exists(test::TestPath("fixed") / "river.norm"));
}

TEST(ExportDriver, ExistingFileByOverwriteOptionAndAnswer) {
    auto data = test::MakeExportMeasurement();
    const auto measurement = test::TestPath("river.tds");
    const auto target = test::TestPath("river.rpt");
    struct Case {
        int option;
        bool answer;
        bool overwritten;
        bool asked;
    };
    // Option 0 lets the answer decide, 1 overwrites and 2 keeps. For 1 and 2 the answer is set to
    // the opposite of the outcome, so an answer used by mistake would show in the file as well.
    for (const Case c : {Case{0, false, false, true}, Case{0, true, true, true},
                         Case{1, false, true, false}, Case{2, true, false, false}}) {
        test::WriteFileBytes(target, "old");
        std::vector<std::string> questions;
        COrvExporter exporter(*data, ExportNode(0, 0, c.option),
                              [&](const std::string& caption, const std::string& text) {
                                  questions.push_back(caption + "|" + text);
                                  return c.answer;
                              });
        EXPECT_TRUE(exporter.Export(measurement)) << c.option;
        EXPECT_EQ(exporter.Written(), c.overwritten);
        EXPECT_EQ(test::ReadFileBytes(target) != "old", c.overwritten) << c.option;
        if (c.asked) {
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0], "Export|File '" + target.string() +
                                        "' already exists.\nDo you want to overwrite it?");
        } else {
            EXPECT_TRUE(questions.empty());
        }
    }
    // Without a way to ask, an existing file is kept.
    test::WriteFileBytes(target, "old");
    COrvExporter silent(*data, ExportNode(0, 0, 0));
    EXPECT_TRUE(silent.Export(measurement));
    EXPECT_EQ(test::ReadFileBytes(target), "old");
}

TEST(ExportDriver, UnableToCreateFile) {
    auto data = test::MakeExportMeasurement();
    const auto measurement = test::TestPath("missing-folder") / "river.tds";
    COrvExporter exporter(*data, ExportNode(0, 0));
    EXPECT_FALSE(exporter.Export(measurement));
    EXPECT_EQ(exporter.LastError(), "Unable to create file: " +
                                        (test::TestPath("missing-folder") / "river.rpt").string());
}

TEST(ExportDriver, NeverWritesTheMeasurementFile) {
    auto data = test::MakeExportMeasurement();
    // With this name, swapping the extension for .rpt gives the measurement's own path. Overwrite
    // option 1 would replace the file without asking, so the refusal has to outrank the option.
    const auto measurement = test::TestPath("oddly.rpt");
    test::WriteFileBytes(measurement, "measurement bytes");
    COrvExporter exporter(*data, ExportNode(0, 0, 1));
    EXPECT_FALSE(exporter.Export(measurement));
    EXPECT_EQ(test::ReadFileBytes(measurement), "measurement bytes");
    EXPECT_NE(exporter.LastError().find("Unable to create file: "), std::string::npos);

    // An export path that is a link to the measurement file is refused too.
    const auto real = test::TestPath("real.tds");
    test::WriteFileBytes(real, "real");
    std::filesystem::create_symlink(real, test::TestPath("real.rpt"));
    EXPECT_FALSE(exporter.Export(real));
    EXPECT_EQ(test::ReadFileBytes(real), "real");
}

TEST(ExportDriver, InvalidOptionsWriteNothing) {
    auto data = test::MakeExportMeasurement();
    COrvExporter exporter(*data, ExportNode(0, 7));
    EXPECT_FALSE(exporter.Export(test::TestPath("river.tds")));
    EXPECT_EQ(exporter.LastError(), "Invalid export option.");
    EXPECT_FALSE(std::filesystem::exists(test::TestPath("river.rpt")));
}

TEST(PackedDates, DateAndTimeTexts) {
    // Day and month pad to two digits but the year does not, so a packed 0 gives 00/00/0 and year
    // 7 gives 25/12/7. The order is day first, unlike the month-first date on the data page
    // summary.
    EXPECT_EQ(FormatPackedDate(0.0), "00/00/0");
    EXPECT_EQ(FormatPackedDate(PackDate(2024, 6, 3)), "03/06/2024");
    EXPECT_EQ(FormatPackedDate(PackDate(7, 12, 25)), "25/12/7");
    EXPECT_EQ(FormatPackedTime(PackTime(9, 5, 7)), "09:05:07");
    // 24, 60 and 60 are the last accepted values; one more in any of the three parts gives an
    // empty text, not a clamped time.
    EXPECT_EQ(FormatPackedTime(PackTime(24, 60, 60)), "24:60:60");
    EXPECT_EQ(FormatPackedTime(PackTime(25, 0, 0)), "");
    EXPECT_EQ(FormatPackedTime(PackTime(10, 61, 0)), "");
    EXPECT_EQ(FormatPackedTime(PackTime(10, 0, 61)), "");
    EXPECT_EQ(FormatPackedTime(0.0), "00:00:00");
}

TEST(DischargeSummary, TwoStationsHaveNoStartDate) {
    auto data = test::MakeExportMeasurement(2);
    const auto lines = Lines(ExportBytes(*data, 0, 0, "two"));
    EXPECT_EQ(lines[1], "Start Date: 00/00/0");
    EXPECT_EQ(lines[2], "Start Time: 10:15:00");
    EXPECT_EQ(lines[3], "End Time: 10:15:20");
}

TEST(DischargeSummary, HourAboveTwentyFourGivesEmptyEndTime) {
    auto data = test::MakeExportMeasurement();
    // This sample supplies the end time. Its hour lies above 24, so the text after the label is
    // empty and the start time is untouched.
    data->Profiles().Column("ProfileTime")->Set(5, PackTime(25, 0, 0));
    const auto lines = Lines(ExportBytes(*data, 0, 0, "hour25"));
    EXPECT_EQ(lines[2], "Start Time: 10:15:00");
    EXPECT_EQ(lines[3], "End Time: ");
}

TEST(DischargeSummary, EdgeLabelsByStartEdge) {
    struct Case {
        std::uint8_t startEdge;
        const char* first;
        const char* last;
    };
    // The first station reads LEW just for 0 and the last one LEW just for 1, so value 2 gives REW
    // on both sides. The stations between them have four blanks in place of a label.
    for (const Case c :
         {Case{0, "LEW ", "REW "}, Case{1, "REW ", "LEW "}, Case{2, "REW ", "REW "}}) {
        auto data = test::MakeExportMeasurement();
        data->SettingsTree()->CreateNode("Processing")->SetItem("StartEdge", Variant(c.startEdge));
        const auto lines = Lines(ExportBytes(*data, 0, 0, "edge" + std::to_string(c.startEdge)));
        // Header (35 lines), title, blank, two headings, units, rule: stations from line 41.
        ASSERT_GT(lines.size(), 44u);
        EXPECT_EQ(lines[41].substr(0, 4), c.first);
        EXPECT_EQ(lines[42].substr(0, 4), "    ");
        EXPECT_EQ(lines[43].substr(0, 4), "    ");
        EXPECT_EQ(lines[44].substr(0, 4), c.last);
        // An edge station shows "-" as its time.
        EXPECT_EQ(lines[41].substr(40, 12), "           -");
    }
}

TEST(DischargeSummary, MissingValuesDoNotCountInTotals) {
    auto data = test::MakeExportMeasurement();
    // The station stays in the table but drops out of these two sums: with its 1.20 and 0.36 they
    // would be 2.50 and 0.97. Its width is not touched, so that total stays 3.00.
    data->StationTable().Column("Area")->SetMissing(1);
    data->StationTable().Column("DischargeTotal")->SetMissing(1);
    const auto lines = Lines(ExportBytes(*data, 0, 0, "missing"));
    // Totals: width 3.00, area 0.20 + 1.00 + 0.10, discharge 0.06 + 0.50 + 0.05.
    EXPECT_EQ(lines[46], "TOTALS" + std::string(10, ' ') + "        3.00" + std::string(72, ' ') +
                             "        1.30        0.61");
}

// What processing stores without a value: a station with no valid value keeps 0 with its mask
// cleared (a vertical without valid cells, an edge without a bottom-track depth); only the
// marker 32767 with a cleared mask is no value at all.
void StoreWithoutValues(COrvProcessedData& data) {
    auto& t = data.StationTable();
    // Station 0 gets the marker, so its depth is no value. Stations 1 and 3 get a stored 0 with a
    // cleared mask, which still prints as 0.00; the tests below rely on this difference.
    t.Column("WaterDepth")->SetMissing(0);
    t.Column("CorrMeanSpeed")->Set(1, 0.0, kMaskMissing);
    t.Column("WaterDepth")->Set(3, 0.0, kMaskMissing);
}

TEST(DischargeSummary, NoValuePrintsADashAndAClearedMaskWhatWasStored) {
    for (int unitSystem : {1, 0}) {
        auto data = test::MakeExportMeasurement();
        data->SetUnitSystem(unitSystem);
        StoreWithoutValues(*data);
        const auto lines = Lines(ExportBytes(*data, 0, 0, "nodepth" + std::to_string(unitSystem)));
        ASSERT_GT(lines.size(), 47u);
        // Columns: label 4, distance 12, width 12, depth 12, time 12, ice 12 + 12, speed 12.
        EXPECT_EQ(lines[41].substr(28, 12), "           -") << unitSystem;
        EXPECT_EQ(lines[44].substr(28, 12), "        0.00") << unitSystem;
        EXPECT_EQ(lines[42].substr(76, 12), "        0.00") << unitSystem;
        EXPECT_EQ(lines[41].find("32767"), std::string::npos);
        // 107503 is the marker turned into feet, 32767 * 3.28084 = 107503.28, which would appear
        // if it were converted like a real depth.
        EXPECT_EQ(lines[41].find("107503"), std::string::npos);
    }
    // The rest of the line is as before.
    auto data = test::MakeExportMeasurement();
    StoreWithoutValues(*data);
    const auto lines = Lines(ExportBytes(*data, 0, 0, "nodepth"));
    // Ten right-aligned columns of 12 follow the blank label. The speed is the stored 0.00 while
    // the discharge stays 0.36: the report prints what the table holds.
    std::string expected = "    ";
    for (const char* v :
         {"1.00", "1.00", "1.20", "30", "0.10", "0.15", "0.00", "1.00", "1.20", "0.36"})
        expected += std::string(12 - std::string(v).size(), ' ') + v;
    EXPECT_EQ(lines[42], expected);
}

TEST(XmlSummary, NoValueIsAnEmptyElement) {
    auto data = test::MakeExportMeasurement();
    StoreWithoutValues(*data);
    const std::string xml = ExportBytes(*data, 1, 0, "xmlnodepth");
    // Where the text report prints a dash, XML keeps the element with its unit and leaves the
    // content empty, so the structure of the station stays the same.
    EXPECT_NE(xml.find("<station id=\"0\">\r\n\t\t<edge unit=\"none\">LEW</edge>\r\n\t\t<distance "
                       "unit=\"m\">0.00</distance>\r\n\t\t<width unit=\"m\">0.50</width>\r\n\t\t"
                       "<depth unit=\"m\"></depth>"),
              std::string::npos);
    EXPECT_NE(xml.find("<meanvelocity unit=\"m/s\">0.00</meanvelocity>"), std::string::npos);
    EXPECT_EQ(xml.find("32767"), std::string::npos);
}

TEST(ProfileListings, NoValuePrintsADash) {
    auto data = test::MakeExportMeasurement();
    StoreWithoutValues(*data);
    // Three tables get a missing value: cell 1 of station 2, the first cell of profile 4 in
    // velocity component 1, and the heading of profile 4. The first shows in the .true listing,
    // the other two in the .raw one.
    data->StationCells(2).Column("Speed")->SetMissing(1);
    data->Cells(4).Column("Velocity", 1)->SetMissing(0);
    data->Profiles().Column("Heading")->SetMissing(4);
    const auto listing = Lines(ExportBytes(*data, 0, 1, "listnodepth"));
    // Stations start at index 6 here, so index 8 is station 2. Distance ends at 16 and depth at
    // 28, then each cell takes 36 characters; the second cell's speed starts at 28 + 36 + 12 = 76.
    EXPECT_EQ(listing[6], "            0.00           -");
    EXPECT_EQ(listing[8].substr(0, 76),
              "            2.00        1.00        0.35        0.30      120.00        0.60");
    EXPECT_EQ(listing[8].substr(76, 12), "           -");
    const auto raw = Lines(ExportBytes(*data, 0, 3, "rawnodepth"));
    // Station 2's first sample (profile 4): heading and its first cell's second component.
    const std::string& line = raw[10];
    EXPECT_EQ(line.substr(24, 36), "        2.00        1.00           -");
    EXPECT_EQ(line.substr(84, 12), "           -");
    EXPECT_EQ(line.find("32767"), std::string::npos);
}

TEST(ProfileListings, ValidCellCountRoundsHalfAwayAndZeroListsNoCells) {
    auto data = test::MakeExportMeasurement();
    auto* valid = data->StationTable().Column("TotalValidCells");
    // Station 1 has 0 cells, so its line ends after distance and depth. For station 2, 1.5 rounds
    // to 2 cells, giving 28 + 2 * 36 = 100 characters; cutting off the fraction would give 64.
    valid->Set(1, 0.0);
    valid->Set(2, 1.5);
    const auto lines = Lines(ExportBytes(*data, 0, 1, "cells"));
    EXPECT_EQ(lines[7], "            1.00        1.20");
    EXPECT_EQ(lines[8].size(), 28u + 2 * 36u);
}

TEST(XmlSummary, WithoutStationsHoldsOnlyTotals) {
    // Without stations the totals are written as 0.00, not as the empty elements used for no
    // value, and no station element comes before them.
    auto data = test::MakeExportMeasurement(0);
    const std::string xml = ExportBytes(*data, 1, 0, "nostations");
    EXPECT_NE(
        xml.find("<x:stations xmlns:x=\"urn:stations\">\r\n\t<TOTALS>\r\n\t\t<WIDTH unit=\"m\">"
                 "0.00</WIDTH>\r\n\t\t<AREA unit=\"m2\">0.00</AREA>\r\n\t\t<DISCHARGE "
                 "unit=\"cms\">0.00</DISCHARGE>\r\n\t</TOTALS>\r\n</x:stations>"),
        std::string::npos);
}

TEST(FpxExport, TreeOfFourStations) {
    auto data = test::MakeExportMeasurement();
    const auto dir = test::TestPath("fpx");
    std::filesystem::create_directories(dir);
    COrvExporter exporter(*data, ExportNode(2, 0));
    ASSERT_TRUE(exporter.Export(dir / "river.tds")) << exporter.LastError();
    Collection tree;
    ASSERT_TRUE(tree.ReadFromFile(dir / "river.fpx"));
    EXPECT_EQ(tree.Item("FpxVersion").As<std::string>(), "1.0");
    auto m = tree.At("Measurements")->At(0);
    EXPECT_EQ(tree.At("Measurements")->Name(0), "");
    EXPECT_EQ(m->Item("FileName").As<std::string>(), "river.fpx");
    EXPECT_EQ(m->Item("FilePath").As<std::string>(), (dir / "river.fpx").string());
    EXPECT_EQ(m->Item("ApplicationName").As<std::string>(), "Tarvik Measurement");
    EXPECT_EQ(m->Item("SystemType").As<std::string>(), "ORV");
    EXPECT_EQ(m->Item("SystemFrequency").As<std::string>(), "1.5 MHz");
    EXPECT_EQ(m->Item("SerialNumber").As<std::string>(), "ORV-1234");
    EXPECT_EQ(m->Item("FlowDataType").As<std::string>(), "InstantaneousQ");
    EXPECT_TRUE(m->At("Collection")->At("Settings")->DeepEquals(*data->SettingsTree()));
    EXPECT_TRUE(m->At("Collection")->At("System")->DeepEquals(*data->SystemTree()));

    auto table = m->At("SampleTable");
    EXPECT_EQ(table->Item("SampleCount"), Variant(std::int32_t{1}));
    auto structure = table->At("SampleStructure");
    const char* names[] = {"SampleNumber", "Time", "Duration",     "Width",
                           "Stage",        "Area", "MeanVelocity", "TotalDischarge"};
    ASSERT_EQ(structure->Count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(structure->Name(i), names[i]);
    EXPECT_EQ(structure->At("Time")->Item("Type").As<std::string>(), "VariantDate");
    EXPECT_EQ(structure->At("TotalDischarge")->Item("Unit").As<std::string>(), "cms");

    auto sample = table->At("Samples")->At(0);
    EXPECT_EQ(sample->Item("SampleNumber"), Variant(std::int32_t{1}));
    // 13 June 2024 10:15:00 is day 45456 plus 615 minutes; the end is 10:20:10.
    EXPECT_NEAR(sample->Item("Time").ToDouble(), 45456.0 + 615.0 / 1440.0, 1e-9);
    // 10:15:00 to 10:20:10 is 310 seconds. The further 5 is added to that span and is all that is
    // left for two stations, as the next test shows.
    EXPECT_NEAR(sample->Item("Duration").ToDouble(), 310.0 + 5.0, 1e-4);
    EXPECT_DOUBLE_EQ(sample->Item("Width").ToDouble(), 3.0);
    EXPECT_EQ(sample->Item("Stage").ToDouble(), 0.0);
    EXPECT_DOUBLE_EQ(sample->Item("Area").ToDouble(), 2.5);
    EXPECT_DOUBLE_EQ(sample->Item("MeanVelocity").ToDouble(), 0.97 / 2.5);
    EXPECT_DOUBLE_EQ(sample->Item("TotalDischarge").ToDouble(), 0.97);
}

TEST(FpxExport, TwoStationsAndNoAreaAndEnglishUnits) {
    auto data = test::MakeExportMeasurement(2);
    // A zero area would make the mean velocity a division by zero; the export gives 0 for it.
    for (std::size_t s = 0; s < 2; ++s)
        data->StationTable().Column("Area")->Set(s, 0.0);
    const auto tree = COrvFpxExport(*data, "x.fpx").BuildTree();
    auto sample = tree->At("Measurements")->At(0)->At("SampleTable")->At("Samples")->At(0);
    // The time is 0 and the span is left out: the text report shows 10:15:00 to 10:15:20 for two
    // stations, yet the duration holds just the 5.
    EXPECT_EQ(sample->Item("Time").ToDouble(), 0.0);
    EXPECT_EQ(sample->Item("Duration").ToDouble(), 5.0);
    EXPECT_EQ(sample->Item("MeanVelocity").ToDouble(), 0.0);

    auto metric = test::MakeExportMeasurement();
    const std::string metricBytes = COrvFpxExport(*metric, "x.fpx").BuildTree()->Serialize();
    metric->SetUnitSystem(0);
    auto englishTree = COrvFpxExport(*metric, "x.fpx").BuildTree();
    auto englishSample =
        englishTree->At("Measurements")->At(0)->At("SampleTable")->At("Samples")->At(0);
    EXPECT_DOUBLE_EQ(englishSample->Item("Width").ToDouble(), 3.0);
    EXPECT_DOUBLE_EQ(englishSample->Item("TotalDischarge").ToDouble(), 0.97);
    // Only the unit system setting inside the copied settings differs.
    englishTree->At("Measurements")
        ->At(0)
        ->At("Collection")
        ->At("Settings")
        ->At("Standard")
        ->SetItem("UnitSystem", Variant(std::int16_t{1}));
    // Equal bytes after that one setting is put back show that FPX values stay metric in both unit
    // systems, unlike the text and XML exports.
    EXPECT_EQ(englishTree->Serialize(), metricBytes);
}

TEST(FpxExport, FrequencyTextsDifferFromTheSummary) {
    // Both functions know 125 kHz but under different codes: 6 for FPX and 7 for the summary,
    // which has 5000 kHz at 6. Sharing one table would change the text in one of the outputs.
    EXPECT_EQ(FpxFrequencyText(6), "125 kHz");
    EXPECT_EQ(SummaryFrequencyText(6), "5000 kHz");
    EXPECT_EQ(FpxFrequencyText(7), "");
    EXPECT_EQ(SummaryFrequencyText(7), "125 kHz");
    EXPECT_EQ(SummaryFrequencyText(8), "");
}

}  // namespace
}  // namespace tarvik
