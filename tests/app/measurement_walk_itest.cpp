// A whole walk through the Application whose instrument cable is pulled at the second vertical.
#include <gtest/gtest.h>

#include <thread>

#include "app/measurement_walk.h"
#include "data/work_session.h"
#include "support/app_workflow_fixture.h"
#include "support/test_dir.h"

namespace tarvik::test {
namespace {

class MeasurementWalk : public AppWorkflowTest {};

TEST_F(MeasurementWalk, PulledCableKeepsWhatArrivedAndSaysWhy) {
    WalkPlan plan;
    plan.siteName = "Demo Creek";
    plan.azimuth = 90.0;
    plan.endLocation = 20.0;
    plan.locations = {5.0, 10.0, 15.0};
    plan.profiles = 40;
    plan.sensorDepth = 0.05;
    plan.outputFile = TestPath("pulled.tds").string();
    plan.tick = std::chrono::milliseconds(20);
    plan.stationTimeout = std::chrono::seconds(60);

    std::jthread cable;
    int moves = 0;
    const WalkResult r = WalkMeasurement(app_, plan, [&](double x) {
        if (sim_.Control("move " + std::to_string(x)).rfind("OK", 0) != 0)
            return false;
        if (++moves == 2) {
            // A few samples into the second vertical, the cable comes out.
            const long before = sim_.RecordsSent();
            cable = std::jthread([this, before] {
                WaitUntil([&] { return sim_.RecordsSent() >= before + 6; },
                          std::chrono::seconds(20));
                sim_.Control("hangup");
            });
        }
        return true;
    });
    cable = {};

    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("The link to the instrument was lost at 10.000 m"), std::string::npos)
        << r.error;
    EXPECT_NE(r.error.find(plan.outputFile), std::string::npos) << r.error;
    EXPECT_EQ(moves, 2);

    // On disk: the start edge, the first vertical whole and the part of the second that came.
    CWorkSession reopened;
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

}  // namespace
}  // namespace tarvik::test
