// tarvik-cli simulate run twice with one seed: the two measurement files hold the same numbers,
// however the records fell on the program's collection timer.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/run_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

const std::string kCli = test::BuiltProgram("tools/tarvik-cli/tarvik-cli").string();

// The stations of a file as `info --json` gives them, without their clock times.
nlohmann::json StationNumbers(const std::string& file) {
    const auto info = test::RunProcess({kCli, "info", file, "--json"});
    EXPECT_EQ(info.exit_code, 0) << info.err;
    if (info.exit_code != 0)
        return {};
    auto j = nlohmann::json::parse(info.out);
    nlohmann::json out;
    out["totals"] = j["totals"];
    out["uncertainty"] = j["uncertainty"];
    for (auto& station : j["stations"]) {
        nlohmann::json kept = nlohmann::json::object();
        for (auto& [name, value] : station.items()) {
            if (name.find("Time") == std::string::npos && name.find("Date") == std::string::npos)
                kept[name] = value;
        }
        out["stations"].push_back(kept);
    }
    return out;
}

TEST(SimulateRepeat, OneSeedGivesOneMeasurement) {
    // At this pace a record arrives about every 100 ms, as often as the timer drains them, so
    // two records often meet in one tick.
    std::vector<nlohmann::json> runs;
    for (const char* name : {"first.tds", "second.tds"}) {
        const auto file = test::TestPath(name).string();
        const auto run = test::RunProcess({kCli, "simulate", "--stations", "6", "--profiles", "5",
                                           "--speed", "50", "--seed", "11", "-o", file, "--json"},
                                          std::chrono::minutes(5));
        ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
        const auto j = nlohmann::json::parse(run.out);
        EXPECT_GT(j["discharge"].get<double>(), 0.0);
        runs.push_back(StationNumbers(file));
        ASSERT_EQ(runs.back()["stations"].size(), 8u);  // two edges and six verticals
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace tarvik
