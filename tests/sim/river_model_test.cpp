#include "sim/river_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tarvik::sim {
namespace {

RiverDescription River(std::vector<std::pair<double, double>> bed,
                       std::vector<std::pair<double, double>> velocity) {
    RiverDescription d;
    d.bed = std::move(bed);
    d.velocity = std::move(velocity);
    return d;
}

// Average of the model's profile over the flowing depth, by the midpoint rule on a fine grid
// (the profile's kink at the ends limits the error to about 1e-7 here).
double ProfileAverage(const RiverModel& m, double x) {
    const double depth = m.Depth(x);
    const double flowing = m.FlowingDepth(x);
    const double top = depth - flowing;
    const int n = 400000;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += m.NormalVelocity(x, top + (i + 0.5) * flowing / n);
    return sum / n;
}

TEST(RiverModel, TrueDischargeMatchesClosedForms) {
    struct Case {
        const char* name;
        RiverDescription river;
        double ice_depth;
        double slush_depth;
        double expected;
    };
    const std::vector<Case> cases = {
        // W * D * V
        {"rectangle", River({{0, 2}, {10, 2}}, {{0, 1}}), 0, 0, 20.0},
        // triangle area 10, times 0.5
        {"triangle", River({{0, 0}, {5, 2}, {10, 0}}, {{0, 0.5}}), 0, 0, 5.0},
        // D = x/2, V = x/4 on [0, 4]: integral of x^2/8 = 64/24
        {"both linear", River({{0, 0}, {4, 2}}, {{0, 0}, {4, 1}}), 0, 0, 8.0 / 3.0},
        // flowing depth 3 - max(0.5, 1.0) = 2 over 10 m
        {"ice and slush", River({{0, 3}, {10, 3}}, {{0, 1}}), 0.5, 1.0, 20.0},
        // D = x/5 under ice at 1 m: flowing depth x/5 - 1 from x = 5 to 10, integral 2.5
        {"ice touching the bed", River({{0, 0}, {10, 2}}, {{0, 1}}), 1.0, 0, 2.5},
        // worked out in exact fractions for the documented example river
        {"demo creek",
         River({{0.0, 0.0}, {1.0, 0.6}, {5.0, 1.8}, {10.0, 2.0}, {16.0, 1.2}, {20.0, 0.0}},
               {{0.0, 0.0}, {2.0, 0.5}, {10.0, 1.1}, {18.0, 0.4}, {20.0, 0.0}}),
         0, 0, 20.87375},
        // negative velocities count against the normal: half the section each way cancels
        {"flow reversing", River({{0, 1}, {2, 1}}, {{0, -1}, {2, 1}}), 0, 0, 0.0},
    };
    for (Case c : cases) {
        c.river.ice_depth = c.ice_depth;
        c.river.slush_depth = c.slush_depth;
        const RiverModel m(c.river);
        EXPECT_NEAR(m.TrueDischarge(), c.expected, 1e-6 * std::max(1.0, std::fabs(c.expected)))
            << c.name;
    }
}

TEST(RiverModel, ProfilesAverageToTheDepthAveragedVelocity) {
    for (double e : {1.0 / 6.0, 0.5, 1.0}) {
        for (double ice : {0.0, 0.4}) {
            RiverDescription d = River({{0, 0}, {5, 2.0}, {10, 0}}, {{0, 0.2}, {10, 1.2}});
            d.exponent = e;
            d.ice_depth = ice;
            const RiverModel m(d);
            EXPECT_NEAR(ProfileAverage(m, 4.0), m.MeanVelocity(4.0), 1e-6)
                << "exponent " << e << " ice " << ice;
        }
    }
}

TEST(RiverModel, ProfileShapes) {
    // Open water, e = 1: u = 2 V z / D; at mid-depth V, at the bed 0.
    RiverDescription open = River({{0, 2}, {10, 2}}, {{0, 0.6}});
    open.exponent = 1.0;
    const RiverModel o(open);
    EXPECT_NEAR(o.NormalVelocity(5, 1.0), 0.6, 1e-12);
    EXPECT_NEAR(o.NormalVelocity(5, 0.5), 0.9, 1e-12);
    EXPECT_EQ(o.NormalVelocity(5, 2.5), 0.0);  // below the bed
    // Under ice, e = 0.5: k = 1 / B(1.5, 1.5) = 8 / pi; at mid-flow u = V k / 2.
    RiverDescription ice = open;
    ice.exponent = 0.5;
    ice.ice_depth = 0.5;
    const RiverModel i(ice);
    EXPECT_NEAR(i.IceProfileFactor(), 8.0 / std::numbers::pi, 1e-12);
    EXPECT_NEAR(i.NormalVelocity(5, 0.5 + 0.75), 0.6 * 8.0 / std::numbers::pi / 2.0, 1e-12);
    EXPECT_EQ(i.NormalVelocity(5, 0.3), 0.0);  // in the ice
    // With e = 1 under ice k = 1 / B(2, 2) = 6.
    ice.exponent = 1.0;
    EXPECT_NEAR(RiverModel(ice).IceProfileFactor(), 6.0, 1e-12);
}

TEST(RiverModel, FlowAngleSpeedsTheWaterUpAndTurnsIt) {
    RiverDescription d = River({{0, 1}, {10, 1}}, {{0, 1.0}});
    d.exponent = 1.0;
    d.flow_angle = 60.0;
    d.azimuth = 45.0;
    const RiverModel m(d);
    EXPECT_NEAR(m.Speed(5, 0.5), 2.0, 1e-12);  // V / cos 60
    EXPECT_NEAR(m.FlowBearing(), 15.0, 1e-12);
    EXPECT_NEAR(m.TrueDischarge(), 10.0, 1e-9);  // the normal component carries the discharge
}

TEST(RiverModel, RefusesUnusableDescriptions) {
    EXPECT_THROW(RiverModel(River({{0, 1}}, {{0, 1}})), std::invalid_argument);
    EXPECT_THROW(RiverModel(River({{0, 1}, {0, 2}}, {{0, 1}})), std::invalid_argument);
    EXPECT_THROW(RiverModel(River({{0, 1}, {5, -1}}, {{0, 1}})), std::invalid_argument);
    EXPECT_THROW(RiverModel(River({{0, 1}, {5, 1}}, {})), std::invalid_argument);
    RiverDescription d = River({{0, 1}, {5, 1}}, {{0, 1}});
    d.exponent = 0.0;
    EXPECT_THROW(RiverModel{d}, std::invalid_argument);
}

}  // namespace
}  // namespace tarvik::sim
