// The simulated compass: a heading held or turned at a rate, readings without a heading on
// request, and never a reading of 360.0.
#include "sim/compass_model.h"

#include <gtest/gtest.h>

namespace tarvik::sim {
namespace {

using namespace std::chrono_literals;

TEST(CompassModel, TurnsFromWhereItIsAndWrapsAroundNorth) {
    const CompassModel::Clock::time_point t0{};
    CompassModel compass(350.0, 0.0, 1);
    EXPECT_EQ(compass.Reading(t0 + 5s), "HPR 0 350.0 0.0 0.0\r\n");
    compass.SetTurnRate(4.0, t0 + 10s);
    EXPECT_DOUBLE_EQ(compass.Heading(t0 + 12s), 358.0);
    EXPECT_DOUBLE_EQ(compass.Heading(t0 + 15s), 10.0);
    // A new rate goes on from the heading reached, and back the other way.
    compass.SetTurnRate(-20.0, t0 + 15s);
    EXPECT_DOUBLE_EQ(compass.Heading(t0 + 16s), 350.0);
    compass.SetHeading(-90.0, t0 + 20s);
    EXPECT_DOUBLE_EQ(compass.Heading(t0 + 20s), 270.0);
    EXPECT_DOUBLE_EQ(compass.Heading(t0 + 21s), 250.0);
}

TEST(CompassModel, DroppedHeadingsAndTheLastTenthBeforeNorth) {
    const CompassModel::Clock::time_point t0{};
    CompassModel compass(359.97, 0.0, 1);
    compass.DropHeadings(2);
    EXPECT_EQ(compass.Reading(t0), "HPR 0 --- 0.0 0.0\r\n");
    EXPECT_EQ(compass.Reading(t0), "HPR 1 --- 0.0 0.0\r\n");
    EXPECT_EQ(compass.Reading(t0), "HPR 2 0.0 0.0 0.0\r\n");
}

}  // namespace
}  // namespace tarvik::sim
