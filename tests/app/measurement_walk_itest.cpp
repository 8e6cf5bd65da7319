// Whole walks through the Application against the simulator, with the instrument failing in
// the ways the field sees: a pulled cable, a silent instrument, a configuration that cannot be
// read, a record damaged behind a good checksum.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

#include "app/measurement_walk.h"
#include "file/work_session.h"
#include "support/app_workflow_fixture.h"
#include "support/run_process.h"
#include "support/test_dir.h"
#include "support/walk_plans.h"

namespace tarvik::test {
namespace {

class MeasurementWalk : public AppWorkflowTest {
  protected:
    // Walks the plan; a few records into the second vertical the simulator is sent `fault`.
    // Counts the verticals moved to in `moves`.
    WalkResult WalkWithFaultAtSecondVertical(const WalkPlan& plan, long records,
                                             const std::string& fault, int& moves) {
        std::jthread faulting;
        const WalkResult r = WalkMeasurement(app_, plan, [&](double x) {
            if (sim_.Control("move " + std::to_string(x)).rfind("OK", 0) != 0)
                return false;
            if (++moves == 2) {
                const long before = sim_.RecordsSent();
                faulting = std::jthread([this, before, records, fault] {
                    WaitUntil([&] { return sim_.RecordsSent() >= before + records; },
                              std::chrono::seconds(20));
                    sim_.Control(fault);
                });
            }
            return true;
        });
        return r;
    }
};

TEST_F(MeasurementWalk, PulledCableKeepsWhatArrivedAndSaysWhy) {
    const WalkPlan plan = DemoCreekPlan("pulled.tds", 40);

    // A few samples into the second vertical, the cable comes out.
    int moves = 0;
    const WalkResult r = WalkWithFaultAtSecondVertical(plan, 6, "hangup", moves);

    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("The link to the instrument was lost at 10.000 m"), std::string::npos)
        << r.error;
    EXPECT_NE(r.error.find(plan.outputFile), std::string::npos) << r.error;
    EXPECT_EQ(moves, 2);

    // On disk: the start edge, the first vertical whole and the part of the second that came.
    WorkSession reopened;
    ASSERT_TRUE(reopened.OpenFile(plan.outputFile));
    const COrvProcessedData& data = reopened.Data();
    ASSERT_EQ(data.StationCount(), 3);
    const auto profiles = [&](int s) {
        const StationEntry& e = data.Stations()[static_cast<std::size_t>(s)];
        return e.endProfile - e.startProfile + 1;
    };
    EXPECT_EQ(profiles(1), 40);
    // Records still on the wire when the cable came out are lost with it.
    EXPECT_GE(profiles(2), 1);
    EXPECT_LT(profiles(2), 40);
}

TEST_F(MeasurementWalk, ASilentInstrumentKeepsWhatArrivedAndSaysSo) {
    WalkPlan plan = DemoCreekPlan("silent.tds", 40);
    plan.stationTimeout = std::chrono::seconds(12);  // the first vertical takes about 8 s
    int moves = 0;
    const WalkResult r = WalkWithFaultAtSecondVertical(plan, 4, "stall 30", moves);

    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("The instrument fell silent at 10.000 m"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(plan.outputFile), std::string::npos) << r.error;
    EXPECT_EQ(moves, 2);

    WorkSession reopened;
    ASSERT_TRUE(reopened.OpenFile(plan.outputFile));
    const COrvProcessedData& data = reopened.Data();
    ASSERT_EQ(data.StationCount(), 3);
    const StationEntry& partial = data.Stations()[2];
    EXPECT_EQ(partial.location, 10.0);
    EXPECT_GE(partial.endProfile - partial.startProfile + 1, 1);
    EXPECT_LT(partial.endProfile - partial.startProfile + 1, 40);
}

TEST(MeasurementWalkConnect, AConfigurationReadInPartStopsTheWalk) {
    SimProcess sim({"--speed", "50", "--cs-reply=Cell Size out of range: 0.02 to 4.00"});
    ASSERT_TRUE(sim.Started());
    ScriptedUserInterface ui;
    ui.SetDefaultAnswer(MessageAnswer::Yes);
    Application app(ui, Application::Options{});
    app.Initialise();
    UseInstrumentPort(app, sim.Device());

    int moves = 0;
    const WalkResult r = WalkMeasurement(app, DemoCreekPlan("never.tds", 2), [&](double) {
        ++moves;
        return true;
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Unable to connect: Unable to get cell limits.");
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().caption, "Error finding system");
    EXPECT_EQ(ui.messages.back().text, "Unable to get cell limits.");
    EXPECT_FALSE(app.IsConnected()) << "the port of a failed connection is closed";
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(app.Data().StationCount(), 0);
    EXPECT_EQ(sim.RecordsSent(), 0);
    EXPECT_FALSE(std::filesystem::exists(TestPath("never.tds")));
}

TEST_F(MeasurementWalk, ARefusedRecordIsCountedWithItsStationAndShownByInfo) {
    WalkPlan plan = DemoCreekPlan("forged.tds", 3);
    plan.locations = {10.0};
    int moves = 0;
    const WalkResult r = WalkMeasurement(app_, plan, [&](double x) {
        ++moves;
        return sim_.Control("move " + std::to_string(x)).rfind("OK", 0) == 0 &&
               sim_.Control("forge") == "OK";
    });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(moves, 1);

    const auto info = RunProcess(
        {BuiltProgram("tools/tarvik-cli/tarvik-cli").string(), "info", plan.outputFile, "--json"});
    ASSERT_EQ(info.exit_code, 0) << info.err;
    const auto stations = nlohmann::json::parse(info.out)["stations"];
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(stations[0]["RefusedRecords"], 0);
    EXPECT_EQ(stations[1]["RefusedRecords"], 1);
    EXPECT_EQ(stations[2]["RefusedRecords"], 0);
    const auto text =
        RunProcess({BuiltProgram("tools/tarvik-cli/tarvik-cli").string(), "info", plan.outputFile});
    EXPECT_NE(text.out.find("Records refused (damaged on the line): #2: 1"), std::string::npos)
        << text.out;

    // And on the station panel of the reopened measurement.
    app_.Execute("Disconnect");
    ASSERT_TRUE(app_.ExecuteWithResult("OpenFile " + plan.outputFile).result);
    app_.Data().SetSelectedStation(1);
    app_.StationPanel().Fill();
    EXPECT_EQ(app_.StationPanel().View().refused, "Records refused: 1");
    app_.Data().SetSelectedStation(0);
    app_.StationPanel().Fill();
    EXPECT_EQ(app_.StationPanel().View().refused, "");
}

}  // namespace
}  // namespace tarvik::test
