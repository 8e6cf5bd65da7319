// The extrapolation fit review through tarvik-cli on measurements made against the simulator:
// open water with a 1/4 power law and a river under ice and slush, whose profile vanishes at the
// ice; `reprocess --suggest-extrapolation` and the finding of `check`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

#include "support/run_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

const std::string kCli = test::BuiltProgram("tools/tarvik-cli/tarvik-cli").string();

struct Simulated {
    std::string file;
    double discharge = 0.0;
    double truth = 0.0;
};

Simulated Simulate(const std::string& river, int stations, const std::string& name) {
    Simulated s;
    s.file = test::TestPath(name).string();
    const auto run =
        test::RunProcess({kCli, "simulate", "--river", test::DataPath("rivers/" + river).string(),
                          "--stations", std::to_string(stations), "--profiles", "5", "--speed",
                          "1000", "--seed", "5", "-o", s.file, "--json"},
                         std::chrono::minutes(5));
    EXPECT_EQ(run.exit_code, 0) << run.err << run.out;
    if (run.exit_code == 0) {
        const auto j = nlohmann::json::parse(run.out);
        s.discharge = j["discharge"].get<double>();
        s.truth = j["trueDischarge"].get<double>();
    }
    return s;
}

double Discharge(const std::string& file) {
    const auto info = test::RunProcess({kCli, "info", file, "--json"});
    EXPECT_EQ(info.exit_code, 0) << info.err;
    return nlohmann::json::parse(info.out)["totals"]["discharge"].get<double>();
}

// The last line of the output: the --set arguments, split at the blanks.
std::vector<std::string> SetArguments(const std::string& out) {
    const auto end = out.find_last_not_of('\n');
    const auto start = out.rfind('\n', end);
    std::istringstream line(out.substr(start == std::string::npos ? 0 : start + 1));
    std::vector<std::string> args;
    for (std::string a; line >> a;)
        args.push_back(a);
    return args;
}

std::string SetValue(const std::vector<std::string>& args, const std::string& key) {
    const std::string prefix = "Processing/ProfileExtrapolation/" + key + "=";
    for (const std::string& a : args)
        if (a.starts_with(prefix))
            return a.substr(prefix.size());
    return {};
}

bool HasFinding(const std::string& file, const std::string& code) {
    const auto check = test::RunProcess({kCli, "check", file, "--json"});
    EXPECT_NE(check.exit_code, -1) << check.err;
    for (const auto& f : nlohmann::json::parse(check.out))
        if (f["code"] == code)
            return true;
    return false;
}

TEST(ExtrapolationSuggestion, OpenWaterRecoversTheRiversPowerLaw) {
    const Simulated m = Simulate("deep_channel.json", 16, "deep.tds");
    ASSERT_GT(m.truth, 0.0);
    const std::string before = test::ReadFileBytes(m.file);

    // Printed only: the file stays as it was.
    const auto printed = test::RunProcess({kCli, "reprocess", m.file, "--suggest-extrapolation"});
    ASSERT_EQ(printed.exit_code, 0) << printed.err;
    EXPECT_EQ(test::ReadFileBytes(m.file), before);
    const std::vector<std::string> args = SetArguments(printed.out);
    ASSERT_GE(args.size(), 10u) << printed.out;
    EXPECT_EQ(args[0], "--set");
    EXPECT_EQ(SetValue(args, "SameTopBottom"), "0") << printed.out;
    EXPECT_EQ(SetValue(args, "TopFitType"), "1");
    EXPECT_EQ(SetValue(args, "TopEntireProfile"), "0");
    EXPECT_NEAR(std::stod(SetValue(args, "TopExponent")), 0.25, 0.02) << printed.out;

    // The 1/6 default fits this river much worse than its own law: a finding.
    EXPECT_TRUE(HasFinding(m.file, "ExtrapolationFit"));

    // -o stores exactly what the printed arguments give, nearer the truth than before.
    const std::string suggested = test::TestPath("suggested.tds").string();
    const auto stored =
        test::RunProcess({kCli, "reprocess", m.file, "--suggest-extrapolation", "-o", suggested});
    ASSERT_EQ(stored.exit_code, 0) << stored.err;
    std::vector<std::string> byHand = {kCli, "reprocess", m.file, "-o",
                                       test::TestPath("by-hand.tds").string()};
    byHand.insert(byHand.end(), args.begin(), args.end());
    ASSERT_EQ(test::RunProcess(byHand).exit_code, 0);
    const double q = Discharge(suggested);
    EXPECT_EQ(q, Discharge(test::TestPath("by-hand.tds").string()));
    EXPECT_LT(std::fabs(q - m.truth), std::fabs(m.discharge - m.truth));
    EXPECT_NEAR(q, m.truth, 0.01 * m.truth);
    EXPECT_FALSE(HasFinding(suggested, "ExtrapolationFit"));
}

// Under ice and slush the default reads about 3 % low on this river; what the review suggests
// measures it within 2 %.
TEST(ExtrapolationSuggestion, UnderIceTheSuggestionMeasuresTheTrueDischarge) {
    const Simulated m = Simulate("frozen_river.json", 14, "frozen.tds");
    ASSERT_GT(m.truth, 0.0);
    EXPECT_LT(m.discharge, 0.98 * m.truth);
    EXPECT_TRUE(HasFinding(m.file, "ExtrapolationFit"));
    const std::string suggested = test::TestPath("suggested.tds").string();
    const auto run =
        test::RunProcess({kCli, "reprocess", m.file, "--suggest-extrapolation", "-o", suggested});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NEAR(Discharge(suggested), m.truth, 0.02 * m.truth) << run.out;
}

TEST(ExtrapolationSuggestion, FewCellsCannotSuggestAndWriteNothing) {
    // 1.5 m deep at most: three cells a vertical.
    const Simulated m = Simulate("parabolic_river.json", 6, "shallow.tds");
    const std::string out = test::TestPath("out.tds").string();
    const auto run =
        test::RunProcess({kCli, "reprocess", m.file, "--suggest-extrapolation", "-o", out});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("Too few measured cells to suggest an extrapolation"), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(HasFinding(m.file, "ExtrapolationFit"));
}

}  // namespace
}  // namespace tarvik
