// tarvik-cli settings and rating, run as real processes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "components/collection.h"
#include "export/rating_file.h"
#include "support/run_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

const std::string kCli = test::BuiltProgram("tools/tarvik-cli/tarvik-cli").string();

TEST(CliSettings, PrintsTreeAndTypedJson) {
    auto tree = Collection::Create();
    auto display = tree->CreateNode("Display");
    display->SetItem("UnitSystem", Variant(std::uint8_t{0}));
    display->SetItem("LocationName", Variant("Vertical"));
    tree->SetItem("Rated", Variant(12.5));
    const auto path = test::TestPath("AppSettings.conf");
    ASSERT_TRUE(tree->SaveToFile(path));

    const auto text = test::RunProcess({kCli, "settings", path.string()});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    // Entries come out in the order they were created, indented by two spaces per level.
    // UnitSystem is an 8-bit integer, which C++ streams print as a character, so it has to be
    // converted to show as the digit 0.
    EXPECT_EQ(text.out,
              "Display\n  UnitSystem = 0  (UInt8)\n  LocationName = Vertical  (Text)\n"
              "Rated = 12.5  (Double)\n");

    const auto json = test::RunProcess({kCli, "settings", path.string(), "--json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    // The JSON form is an array of named entries and not an object keyed by name, so it keeps the
    // order: Display is entry 0 and Rated entry 1.
    EXPECT_EQ(j[0]["name"], "Display");
    EXPECT_EQ(j[0]["items"][0]["type"], "UInt8");
    EXPECT_EQ(j[0]["items"][0]["value"], 0);
    EXPECT_EQ(j[1]["value"], 12.5);
}

TEST(CliSettings, ErrorsAndUsage) {
    test::WriteFileBytes(test::TestPath("bad.conf"), "\x05\x00");
    const auto bad = test::RunProcess({kCli, "settings", test::TestPath("bad.conf").string()});
    EXPECT_EQ(bad.exit_code, 1);
    // The message has to name the file; its wording is left open.
    EXPECT_NE(bad.err.find("bad.conf"), std::string::npos);
    // A missing path and an unknown command both count as usage errors.
    EXPECT_EQ(test::RunProcess({kCli, "settings"}).exit_code, 2);
    EXPECT_EQ(test::RunProcess({kCli, "frobnicate"}).exit_code, 2);
    const auto help = test::RunProcess({kCli, "settings", "--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--json"), std::string::npos);
}

TEST(CliRating, PrintsStationAndRowsInMetricUnits) {
    const auto path = test::TestPath("rating.txt");
    // The two rows differ in form: one has an equals sign and ends in CR LF, the other has a space
    // and ends in LF. Both must be read.
    test::WriteFileBytes(path, "STATION NAME \"Demo Creek\"\r\n12.50 = 345.6\r\n1 2\n");
    const auto r = test::RunProcess({kCli, "rating", path.string(), "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The quotes around the name are dropped and the label is printed in mixed case.
    EXPECT_EQ(j["station"], "Station Name: Demo Creek");
    ASSERT_EQ(j["rows"].size(), 2u);
    // The first column goes from feet to metres, the second from cubic feet to cubic metres. The
    // comparison is exact, so the JSON must carry enough digits to read back the same double.
    EXPECT_EQ(j["rows"][0][0].get<double>(), 12.50 * kRatingMetresPerFoot);
    EXPECT_EQ(j["rows"][1][1].get<double>(), 2 * kRatingCubicMetresPerCubicFoot);

    const auto text = test::RunProcess({kCli, "rating", path.string()});
    ASSERT_EQ(text.exit_code, 0);
    EXPECT_NE(text.out.find("Station Name: Demo Creek\n"), std::string::npos);
    EXPECT_NE(text.out.find("2 rows"), std::string::npos);

    const auto missing = test::RunProcess({kCli, "rating", test::TestPath("no.txt").string()});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("Unable to open file: "), std::string::npos);
}

TEST(CliRating, RefusesWhatIsNoRatingFile) {
    const auto fifo = test::TestPath("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(test::TestPath("folder"));
    test::WriteFileBytes(test::TestPath("empty.txt"), "");
    test::WriteFileBytes(test::TestPath("words.txt"), "STATION NAME Demo\r\nno numbers here\r\n");
    std::string noise;
    // The bytes run 13, 151, 38 and so on through the values 0 to 250, then repeat, so the noise
    // is the same on each run. The largest product, 4999 x 7919, still fits an int.
    for (int i = 0; i < 5000; ++i)
        noise.push_back(static_cast<char>((i * 7919 + 13) % 251));
    test::WriteFileBytes(test::TestPath("noise.bin"), noise);

    struct Case {
        std::string path;
        std::string message;
    };
    // What is not a regular file is refused as impossible to open; regular files are read and then
    // found to hold no rating rows.
    const Case cases[] = {
        {fifo.string(), "Unable to open file: "},
        {"/dev/zero", "Unable to open file: "},
        {test::TestPath("folder").string(), "Unable to open file: "},
        {test::TestPath("empty.txt").string(), "No rating data in file: "},
        {test::TestPath("words.txt").string(), "No rating data in file: "},
        {test::TestPath("noise.bin").string(), "No rating data in file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so
        // simply reading either would hang. The limit of 20 seconds turns a hang into a failed
        // check.
        const auto r = test::RunProcess({kCli, "rating", c.path}, std::chrono::seconds(20));
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 1);
        // The whole of standard error is compared, so each case must give exactly one line.
        EXPECT_EQ(r.err, c.message + c.path + "\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST(CliRating, EightBitStationNameComesOutAsUtf8) {
    const auto path = test::TestPath("rating.txt");
    test::WriteFileBytes(path, "STATION NAME \"J\xF5geva \xFCle\"\r\n1 2\r\n");
    const auto r = test::RunProcess({kCli, "rating", path.string(), "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The bytes 0xF5 and 0xFC must leave as the two-byte UTF-8 sequences C3 B5 and C3 BC;
    // unconverted, they would make the parser throw.
    EXPECT_EQ(nlohmann::json::parse(r.out)["station"], "Station Name: J\u00F5geva \u00FCle");
}

}  // namespace
}  // namespace tarvik
