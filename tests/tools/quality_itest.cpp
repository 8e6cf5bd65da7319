// The quality checks through tarvik-cli on measurements made against the instrument simulator:
// a parabolic river whose shallow banks the regular cells cannot reach, measured with and
// without the shallow-water ping, and the findings of a file saved, reopened and reprocessed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

#include "support/run_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

using Json = nlohmann::json;

const std::string kCli = test::BuiltProgram("tools/tarvik-cli/tarvik-cli").string();

// 20 m wide, 1.5 m deep in the middle, 25 verticals at the middles of equal panels: the two
// verticals nearest each bank stand in 0.12 and 0.34 m of water and the third in 0.54 m, all
// above the first regular cell (0.45 m below the surface) once the bottom is discarded.
std::string Measure(const std::string& name, bool shallowWater, Json& result) {
    const auto file = test::TestPath(name).string();
    std::vector<std::string> args = {
        kCli,         "simulate",
        "--river",    test::DataPath("rivers/parabolic_river.json").string(),
        "--stations", "25",
        "--profiles", "4",
        "--speed",    "1000",
        "--seed",     "5",
        "-o",         file,
        "--json"};
    if (shallowWater)
        args.push_back("--shallow-water");
    const auto run = test::RunProcess(args, std::chrono::minutes(5));
    EXPECT_EQ(run.exit_code, 0) << run.err << run.out;
    result = run.exit_code == 0 ? Json::parse(run.out) : Json();
    return file;
}

struct Checked {
    int exit_code = -1;
    Json findings;
};

Checked Check(const std::string& file, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {kCli, "check", file, "--json"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto run = test::RunProcess(args);
    Checked c;
    c.exit_code = run.exit_code;
    if (run.exit_code == 0 || run.exit_code == 3)
        c.findings = Json::parse(run.out);
    else
        ADD_FAILURE() << run.err;
    return c;
}

// Locations of the findings with that code, rounded to centimetres.
std::set<long> Locations(const Json& findings, const std::string& code) {
    std::set<long> out;
    for (const auto& f : findings)
        if (f["code"] == code)
            out.insert(std::lround(f["location"].get<double>() * 100));
    return out;
}

TEST(QualityChecksCli, ShallowBanksAndTheShallowWaterPing) {
    Json plain;
    const std::string a = Measure("plain.tds", false, plain);
    ASSERT_FALSE(plain.is_null());
    const Checked checked = Check(a);
    EXPECT_EQ(checked.exit_code, 3);  // verticals counted as 0 are alerts
    EXPECT_EQ(Locations(checked.findings, "NoVelocity"),
              (std::set<long>{40, 120, 200, 1800, 1880, 1960}));

    // info --json carries the same findings, each at its station's location.
    const auto info = test::RunProcess({kCli, "info", a, "--json"});
    ASSERT_EQ(info.exit_code, 0) << info.err;
    const Json j = Json::parse(info.out);
    EXPECT_EQ(j["checks"], checked.findings);
    for (const auto& f : checked.findings) {
        if (f["station"].is_null())
            continue;
        const auto& station = j["stations"][f["station"].get<std::size_t>()];
        EXPECT_EQ(f["location"], station["ProfileLocation"]);
        if (f["code"] == "NoVelocity") {
            EXPECT_EQ(f["level"], "alert");
            EXPECT_TRUE(station["CorrMeanSpeed"].is_null());
        }
    }

    // With the shallow-water ping, the verticals deep enough for its cell get a velocity and
    // lose their finding; the two in 0.12 m of water stay without one.
    Json shallow;
    const std::string b = Measure("shallow.tds", true, shallow);
    ASSERT_FALSE(shallow.is_null());
    const Checked again = Check(b);
    EXPECT_EQ(Locations(again.findings, "NoVelocity"), (std::set<long>{40, 1960}));
    const auto infoB = test::RunProcess({kCli, "info", b, "--json"});
    ASSERT_EQ(infoB.exit_code, 0) << infoB.err;
    const Json stationsB = Json::parse(infoB.out)["stations"];
    int rescued = 0;
    for (const auto& s : stationsB) {
        if (s["ValidSwCells"] == 1.0 && s["ValidCells"] == 0.0) {
            ++rescued;
            EXPECT_FALSE(s["CorrMeanSpeed"].is_null());
            EXPECT_FALSE(Locations(again.findings, "NoVelocity")
                             .count(std::lround(s["ProfileLocation"].get<double>() * 100)));
        }
    }
    EXPECT_EQ(rescued, 4);
    const double truth = plain["trueDischarge"].get<double>();
    EXPECT_LT(std::fabs(shallow["discharge"].get<double>() - truth),
              std::fabs(plain["discharge"].get<double>() - truth));

    // Saved, reopened and reprocessed, the file gives the same findings.
    const auto reprocessed = test::TestPath("reprocessed.tds").string();
    const auto run = test::RunProcess({kCli, "reprocess", a, "-o", reprocessed});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Check(reprocessed).findings, checked.findings);

    // The limits are program settings: given for one run to check, refused by reprocess.
    const Checked loose = Check(a, {"--set", "Quality/MaxStationExtrapolatedInPercent=100"});
    EXPECT_TRUE(Locations(loose.findings, "StationExtrapolated").empty());
    EXPECT_FALSE(Locations(checked.findings, "StationExtrapolated").empty());
    const auto refused = test::RunProcess(
        {kCli, "reprocess", a, "--set", "Quality/MaxStationExtrapolatedInPercent=100"});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find("program setting"), std::string::npos) << refused.err;
    const auto unknown = test::RunProcess({kCli, "check", a, "--set", "Quality/NoSuchLimit=1"});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_NE(unknown.err.find("Quality/MinVerticals"), std::string::npos) << unknown.err;
}

// Only the deep middle measured: warnings (few verticals, large shares) but no alert.
TEST(QualityChecksCli, ExitsZeroWithoutAlerts) {
    const auto file = test::TestPath("middle.tds").string();
    const auto run = test::RunProcess(
        {kCli, "simulate", "--river", test::DataPath("rivers/parabolic_river.json").string(),
         "--locations", "3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", "--profiles", "4", "--speed",
         "1000", "-o", file},
        std::chrono::minutes(5));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Checked c = Check(file);
    EXPECT_EQ(c.exit_code, 0) << c.findings.dump(1);
    EXPECT_FALSE(Locations(c.findings, "StationShare").empty());
    for (const auto& f : c.findings)
        EXPECT_EQ(f["level"], "warning") << f.dump();
    const auto text = test::RunProcess({kCli, "check", file});
    EXPECT_EQ(text.exit_code, 0);
    EXPECT_NE(text.out.find("FewVerticals"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace tarvik
