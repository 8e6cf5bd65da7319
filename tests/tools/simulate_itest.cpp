// A whole measurement against the instrument simulator through tarvik-cli simulate, then the
// file reopened and exported, all as real processes on a real pseudo-terminal.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "support/run_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

const std::string kCli = test::BuiltProgram("tools/tarvik-cli/tarvik-cli").string();

// Demo Creek (20 m wide, true discharge 20.87 m3/s) measured at the middles of 10 equal panels.
// The mid-section sum of the river's own depth x velocity at those verticals is 0.75 % below
// the true integral; the simulator adds 0.02 m/s of velocity noise per cell and 5 mm of depth
// noise per beam, averaged over 5 profiles of about 8 cells (under 0.5 % on a station's
// discharge), and the power-law extrapolation of the unmeasured layers matches the river's own
// 1/6 power law. 4 % leaves room for the edge panels' strip geometry and the beam footprint on
// the sloping banks.
constexpr double kTolerance = 0.04;

TEST(Simulate, MeasuresTheTrueDischargeAndTheFileReopens) {
    const auto file = test::TestPath("demo.tds");
    const auto run =
        test::RunProcess({kCli, "simulate", "--stations", "10", "--profiles", "5", "--speed", "50",
                          "--seed", "7", "-o", file.string(), "--json"},
                         std::chrono::minutes(5));
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    const auto j = nlohmann::json::parse(run.out);
    const double measured = j["discharge"].get<double>();
    const double truth = j["trueDischarge"].get<double>();
    EXPECT_NEAR(truth, 20.87375, 1e-4);
    EXPECT_NEAR(measured, truth, kTolerance * truth) << "measured " << measured;
    EXPECT_EQ(j["file"].get<std::string>(), file.string());
    EXPECT_GT(j["uncertaintyISO"].get<double>(), 0.0);
    EXPECT_LT(j["uncertaintyISO"].get<double>(), 0.2);
    EXPECT_GT(j["uncertaintyIVE"].get<double>(), 0.0);
    EXPECT_LT(j["uncertaintyIVE"].get<double>(), 0.2);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(test::TestPath("demo.tvk")));

    // Reopened, the file gives the same numbers.
    const auto info = test::RunProcess({kCli, "info", file.string(), "--json"});
    ASSERT_EQ(info.exit_code, 0) << info.err;
    const auto k = nlohmann::json::parse(info.out);
    EXPECT_NEAR(k["totals"]["discharge"].get<double>(), measured, 1e-9 * std::fabs(measured));
    EXPECT_EQ(k["stations"].size(), 12u);  // two edges and ten verticals

    // And exports.
    const auto exported = test::RunProcess({kCli, "export", file.string(), "--dir",
                                            test::TestDir().string(), "--overwrite", "always"});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    EXPECT_TRUE(std::filesystem::exists(test::TestPath("demo.rpt")));
}

// Under 0.4 m of ice and slush down to 0.6 m, with the flow 15 degrees off the normal and the
// instrument turned to 135 degrees. The simulator's profile under ice vanishes at the ice and
// at the bed, while the program extrapolates the top layer by a power law from the ice
// underside: on this river that reads about 3 % low; with the mid-section sum of 14 verticals
// and the shallow banks where the slush meets the bed, 5 % is the bound.
TEST(Simulate, MeasuresUnderIceAndSlush) {
    const auto run = test::RunProcess(
        {kCli, "simulate", "--river", test::DataPath("rivers/frozen_river.json").string(),
         "--stations", "14", "--profiles", "4", "--speed", "100", "--seed", "3", "-o",
         test::TestPath("frozen.tds").string(), "--json"},
        std::chrono::minutes(5));
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    const auto j = nlohmann::json::parse(run.out);
    const double measured = j["discharge"].get<double>();
    const double truth = j["trueDischarge"].get<double>();
    EXPECT_GT(truth, 10.0);
    EXPECT_NEAR(measured, truth, 0.05 * truth) << "measured " << measured;
    EXPECT_GT(j["uncertaintyISO"].get<double>(), 0.0);
}

TEST(Simulate, SaysWhyWhenTheRiverIsUnusable) {
    test::WriteFileBytes(test::TestPath("bad.json"), "{\"bed\": [], \"velocity\": []}");
    const auto run = test::RunProcess(
        {kCli, "simulate", "--river", test::TestPath("bad.json").string(), "--stations", "2"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("river"), std::string::npos);
}

}  // namespace
}  // namespace tarvik
