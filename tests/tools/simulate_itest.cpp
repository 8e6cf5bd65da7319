// A whole measurement against the instrument simulator through tarvik-cli simulate, then the
// file reopened and exported, all as real processes on a real pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/program_settings.h"
#include "export/orv_exporter_values.h"
#include "file/work_session.h"
#include "support/run_process.h"
#include "support/sim_process.h"
#include "support/test_dir.h"

extern char** environ;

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
        test::RunProcess({kCli, "simulate", "--stations", "10", "--profiles", "5", "--speed",
                          "1000", "--seed", "7", "-o", file.string(), "--json"},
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
    // The parts of the CPU time told apart for the scaling script: the simulator's, reaped,
    // and the saves' (one per station).
    EXPECT_GT(j["simulatorCpuSeconds"].get<double>(), 0.0);
    EXPECT_GT(j["saveCpuSeconds"].get<double>(), 0.0);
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

// A user who works in feet: the simulated plan is in metres and must be measured as such.
TEST(Simulate, EnglishProgramSettingsMeasureTheSameDischarge) {
    const std::vector<std::string> args = {kCli,         "simulate", "--stations", "10",
                                           "--profiles", "5",        "--speed",    "1000",
                                           "--seed",     "7",        "--json"};
    const auto metric = test::RunProcess(args, std::chrono::minutes(5));
    ASSERT_EQ(metric.exit_code, 0) << metric.err << metric.out;

    const CollectionPtr english = DefaultProgramSettings();
    english->CreateNode("Display")->SetItem("UnitSystem", Variant(std::uint8_t{0}));
    ASSERT_TRUE(SaveProgramSettings(*english));
    const auto feet = test::RunProcess(args, std::chrono::minutes(5));
    ASSERT_EQ(feet.exit_code, 0) << feet.err << feet.out;

    // Both against the truth: which records a loaded machine's pacing lets through may differ
    // between the two runs, the units may not (read as feet, 29 % of the truth came out).
    for (const auto* run : {&metric, &feet}) {
        const auto j = nlohmann::json::parse(run->out);
        const double truth = j["trueDischarge"].get<double>();
        EXPECT_NEAR(j["discharge"].get<double>(), truth, kTolerance * truth) << run->out;
    }
}

double TotalDischarge(const COrvProcessedData& data) {
    return ExportStations(data).Column("DischargeTotal", ExportUnit::Storage).Sum();
}

// A measured file whose trees are edited in a copy (as a dialog edits its own) and copied back
// computes what the command-line reprocess computes: the copy reaches the data document.
TEST(Simulate, ACopiedBackExponentGivesTheDischargeOfReprocess) {
    const auto file = test::TestPath("creek.tds");
    const auto run = test::RunProcess({kCli, "simulate", "--stations", "6", "--profiles", "3",
                                       "--speed", "1000", "--seed", "3", "-o", file.string()},
                                      std::chrono::minutes(5));
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    const auto other = test::TestPath("reprocessed.tds");
    const auto reprocess = test::RunProcess({kCli, "reprocess", "--set",
                                             "Processing/ProfileExtrapolation/TopExponent=0.3",
                                             "-o", other.string(), file.string()});
    ASSERT_EQ(reprocess.exit_code, 0) << reprocess.err;
    const auto info = test::RunProcess({kCli, "info", other.string(), "--json"});
    ASSERT_EQ(info.exit_code, 0) << info.err;
    const double expected = nlohmann::json::parse(info.out)["totals"]["discharge"].get<double>();

    WorkSession session;
    ASSERT_TRUE(session.OpenFile(file.string()));
    const double before = TotalDischarge(session.Data());
    ASSERT_GT(std::fabs(before - expected), 1e-3);
    COrvSystem copy;
    copy.CopyFrom(session.System());
    ExtrapolationSettings e = copy.ExtrapolationSettings();
    e.topExponent = 0.3;
    copy.SetExtrapolationSettings(e);
    session.System().CopyFrom(copy);
    session.Data().ReprocessAll();
    EXPECT_NEAR(TotalDischarge(session.Data()), expected, 1e-9 * std::fabs(expected));
}

// Under 0.4 m of ice and slush down to 0.6 m, with the flow 15 degrees off the normal and the
// instrument turned to 135 degrees. The simulator's profile under ice vanishes at the ice and
// at the bed, while the program extrapolates the top layer by a power law from the ice
// underside: on this river that reads about 3 % low; with the mid-section sum of 14 verticals
// and the shallow banks where the slush meets the bed, 5 % is the bound.
TEST(Simulate, MeasuresUnderIceAndSlush) {
    const auto run = test::RunProcess(
        {kCli, "simulate", "--river", test::DataPath("rivers/frozen_river.json").string(),
         "--stations", "14", "--profiles", "4", "--speed", "1000", "--seed", "3", "-o",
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

// The child of `parent` whose command name is `name`; -1 when there is none.
pid_t ChildNamed(pid_t parent, const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && line.substr(open + 1, close - open - 1) == name)
            return static_cast<pid_t>(std::stol(line));
    }
    return -1;
}

// The value after `option` on the process's command line; empty when absent.
std::string OptionOf(pid_t pid, const std::string& option) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    for (std::string a; std::getline(in, a, '\0');)
        args.push_back(a);
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option)
            return args[i + 1];
    }
    return {};
}

// Whether the process refers to the file through any of its descriptors.
bool HoldsFile(pid_t pid, const std::filesystem::path& file) {
    std::error_code ec;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        if (std::filesystem::read_symlink(fd.path(), ec) == file)
            return true;
    }
    return false;
}

// Reads the pipe until every writer has closed it; false when that does not happen in time.
bool ReadsToEnd(int fd, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

// Killed in the middle of a measurement, the command-line tool takes its simulator with it:
// nothing is left running, holding its standard error open or keeping its working folder.
TEST(Simulate, ItsSimulatorEndsWithItAndLeavesNothingBehind) {
    // Orphans come to this process, which can then tell when they end.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (const int signal : {SIGKILL, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // A descriptor of ours that the tool inherits; its simulator has no use for it.
        const auto marker = test::TestPath("marker");
        test::WriteFileBytes(marker, "x");
        const int inherited = ::open(marker.c_str(), O_RDONLY);
        ASSERT_GE(inherited, 0);
        int err[2];
        ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<std::string> argv = {
            kCli, "simulate", "--stations", "5",  "--profiles",
            "50", "--speed",  "1",          "-o", test::TestPath("killed.tds").string()};
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        pid_t cli = -1;
        const int rc = ::posix_spawn(&cli, raw[0], &actions, nullptr, raw.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(err[1]);
        ::close(inherited);
        ASSERT_EQ(rc, 0);

        pid_t sim = -1;
        std::filesystem::path folder;
        const bool up = test::WaitUntil(
            [&] {
                sim = ChildNamed(cli, "orv-sim");
                folder = sim > 0 ? OptionOf(sim, "--work-folder") : "";
                return sim > 0 && !folder.empty() &&
                       std::filesystem::exists(folder / "orv-sim.paths");
            },
            std::chrono::seconds(30));
        EXPECT_TRUE(up);
        if (up) {
            EXPECT_FALSE(HoldsFile(sim, marker)) << "the simulator inherited a descriptor";
        }

        ::kill(cli, signal);
        ::waitpid(cli, nullptr, 0);
        const bool ended =
            sim > 0 && test::WaitUntil([&] { return ::waitpid(sim, nullptr, WNOHANG) == sim; },
                                       std::chrono::seconds(10));
        EXPECT_TRUE(ended) << "the simulator outlived the tool";
        if (!ended && sim > 0) {
            ::kill(sim, SIGKILL);
            ::waitpid(sim, nullptr, 0);
        }
        EXPECT_TRUE(ReadsToEnd(err[0], std::chrono::seconds(10)))
            << "the tool's standard error is still held open";
        ::close(err[0]);
        EXPECT_FALSE(folder.empty() || std::filesystem::exists(folder))
            << "the working folder " << folder << " is left behind";
    }
}

}  // namespace
}  // namespace tarvik
