/*
 * Checks how stations across a section become strips and discharges, against figures worked out by
 * hand. StripBoundaries turns a station's location and those of its neighbours into a start and an
 * end. ComputeStationDischarges takes the whole row of stations at once, together with the rated
 * discharge, because an edge needs its neighbour's speed. The discharge tests build their rows
 * with Vertical, which is given the strip limits directly, so they don't depend on
 * StripBoundaries. Results pair a value with a mask: 255 goes with a usable figure, 0 with one
 * that could not be formed.
 */
#include "processing/station_discharge.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(StationDischarge, StripsOfThreeStations) {
    struct Case {
        bool edges;
        Strip first, middle, last;
    };
    // The stations stand at 0, 2 and 4 m, so the inner limits are the midpoints 1 and 3. Without
    // an edge the outer strip reaches as far outward as inward, from -1 to 1. An edge stops at its
    // own location, from 0 to 1.
    const Case cases[] = {{false, {-1, 1}, {1, 3}, {3, 5}}, {true, {0, 1}, {1, 3}, {3, 4}}};
    for (const Case& c : cases) {
        const Strip a = StripBoundaries(0.0, c.edges, std::nullopt, 2.0);
        const Strip b = StripBoundaries(2.0, false, 0.0, 4.0);
        const Strip d = StripBoundaries(4.0, c.edges, 2.0, std::nullopt);
        EXPECT_EQ(a.start, c.first.start);
        EXPECT_EQ(a.end, c.first.end);
        EXPECT_EQ(b.start, c.middle.start);
        EXPECT_EQ(b.end, c.middle.end);
        EXPECT_EQ(d.start, c.last.start);
        EXPECT_EQ(d.end, c.last.end);
    }
    // A single station has a strip of zero width, edge or not.
    for (bool edge : {false, true}) {
        const Strip s = StripBoundaries(1.5, edge, std::nullopt, std::nullopt);
        EXPECT_EQ(s.start, 1.5);
        EXPECT_EQ(s.end, 1.5);
    }
}

StationDischargeInput Vertical(double start, double end, double depth, double speed,
                               bool edge = false) {
    StationDischargeInput s;
    s.isEdge = edge;
    s.waterDepth = depth;
    s.stripStart = start;
    s.stripEnd = end;
    s.topOfMeasured = 0.25;
    s.bottomOfMeasured = depth - 0.5;
    s.corrTop = speed * 1.1;
    s.corrMiddle = speed;
    s.corrBottom = speed * 0.8;
    s.corrMean = speed;
    return s;
}

TEST(StationDischarge, LayersAndEdgesWithRatedDischarge) {
    // The edges carry a speed of 9.0 that must not reach the result: with the middle station's 0.5
    // the left edge gives 0.5, with its own it would give 9.
    const StationDischargeInput in[] = {Vertical(0, 1, 1.0, 9.0, true), Vertical(1, 3, 3.0, 0.5),
                                        Vertical(3, 4, 2.0, 9.0, true)};
    const auto q = ComputeStationDischarges(in, 4.0);
    // Middle: top 0.25 m, middle 2.25 m, bottom 0.5 m, strip 2 m.
    EXPECT_DOUBLE_EQ(q[1].area.value, 6.0);
    EXPECT_DOUBLE_EQ(q[1].top.value, 0.25 * 0.55 * 2);
    EXPECT_DOUBLE_EQ(q[1].middle.value, 2.25 * 0.5 * 2);
    EXPECT_DOUBLE_EQ(q[1].bottom.value, 0.5 * 0.4 * 2);
    const double total = 0.275 + 2.25 + 0.4;
    EXPECT_DOUBLE_EQ(q[1].total.value, total);
    EXPECT_DOUBLE_EQ(q[1].percent.value, total * 100 / 4.0);
    EXPECT_DOUBLE_EQ(q[1].flowOnWidth.value, total / 2);
    // Edges take the middle station's speed and their own depth.
    EXPECT_DOUBLE_EQ(q[0].area.value, 1.0);
    EXPECT_DOUBLE_EQ(q[0].total.value, 0.5 * 1.0 * 1.0);
    EXPECT_DOUBLE_EQ(q[0].top.value, 0.0);
    EXPECT_DOUBLE_EQ(q[2].total.value, 0.5 * 2.0 * 1.0);
    EXPECT_DOUBLE_EQ(q[2].flowOnWidth.value, 1.0);
    EXPECT_DOUBLE_EQ(q[2].percent.value, 25.0);
    for (const auto& s : q)
        EXPECT_EQ(s.total.mask, 255);
}

TEST(StationDischarge, IceBottomShortensTheTopLayer) {
    StationDischargeInput s = Vertical(0, 2, 3.0, 1.0);
    s.surfaceType = 1.0;
    s.iceDepth = 0.1;
    s.slushDepth = 0.2;
    // The ice bottom lies at the larger of 0.1 and 0.2 m. The top layer therefore shrinks from 0.5
    // to 0.3 m, and the depth used for the area from 3.0 to 2.8 m.
    s.topOfMeasured = 0.5;
    const StationDischargeInput in[] = {s};
    const auto q = ComputeStationDischarges(in, 0.0);
    EXPECT_DOUBLE_EQ(q[0].top.value, 0.3 * 1.1 * 2);
    EXPECT_DOUBLE_EQ(q[0].area.value, 2.8 * 2);
}

TEST(StationDischarge, EdgesUnderIceTakeTheDepthBelowTheIce) {
    StationDischargeInput left = Vertical(0, 1, 1.0, 0, true);
    left.surfaceType = 1.0;
    left.iceDepth = 0.3;
    left.slushDepth = 0.4;
    StationDischargeInput right = Vertical(3, 4, 0.2, 0, true);
    // Taking 0.3 m of ice from 0.2 m of water would leave -0.1 m, so area and discharge must stop
    // at zero.
    right.surfaceType = 2.0;
    right.iceDepth = 0.3;  // frozen to the bed
    const StationDischargeInput in[] = {left, Vertical(1, 3, 3.0, 0.5), right};
    const auto q = ComputeStationDischarges(in, 0.0);
    // 1.0 m of water under 0.4 m of slush: 0.6 m flowing at 0.5 m/s over 1 m.
    EXPECT_DOUBLE_EQ(q[0].area.value, 0.6);
    EXPECT_DOUBLE_EQ(q[0].total.value, 0.5 * 0.6 * 1.0);
    EXPECT_DOUBLE_EQ(q[2].area.value, 0.0);
    EXPECT_DOUBLE_EQ(q[2].total.value, 0.0);
    // An edge under open water keeps its whole depth.
    const StationDischargeInput open[] = {Vertical(0, 1, 1.0, 0, true), Vertical(1, 3, 3.0, 0.5)};
    EXPECT_DOUBLE_EQ(ComputeStationDischarges(open, 0.0)[0].area.value, 1.0);
}

TEST(StationDischarge, RatedDischargeZero) {
    const StationDischargeInput in[] = {Vertical(0, 1, 1.0, 0, true), Vertical(1, 3, 3.0, 0.5),
                                        Vertical(3, 4, 2.0, 0, true)};
    const auto q = ComputeStationDischarges(in, 0.0);
    for (const auto& s : q) {
        EXPECT_EQ(s.percent.value, 0.0);
        EXPECT_EQ(s.percent.mask, 0);
    }
    // With no rated discharge the inner station's flow per width becomes the filler 32767 with
    // mask 0, so readers must look at the mask before using the value.
    EXPECT_EQ(q[1].flowOnWidth.value, 32767.0);
    EXPECT_EQ(q[1].flowOnWidth.mask, 0);
    EXPECT_EQ(q[0].flowOnWidth.mask, 255);  // edges keep theirs
}

TEST(StationDischarge, NegativeFlowKeepsItsSign) {
    const StationDischargeInput in[] = {Vertical(0, 1, 1.0, 0, true), Vertical(1, 3, 3.0, -0.5),
                                        Vertical(3, 4, 2.0, 0, true)};
    const auto q = ComputeStationDischarges(in, 10.0);
    EXPECT_LT(q[1].total.value, 0.0);
    EXPECT_DOUBLE_EQ(q[1].percent.value, q[1].total.value * 10.0);
    EXPECT_LT(q[0].total.value, 0.0);
    EXPECT_GT(q[0].percent.value, 0.0);  // edges report the magnitude
}

TEST(StationDischarge, SingleStation) {
    // A strip from 2 to 2 m has no width to divide by, so flow per width is masked out although
    // the discharge itself is a plain 0.
    const StationDischargeInput edge[] = {Vertical(2, 2, 1.0, 1.0, true)};
    const auto q = ComputeStationDischarges(edge, 5.0);
    EXPECT_EQ(q[0].area.value, 0.0);
    EXPECT_EQ(q[0].total.value, 0.0);
    EXPECT_EQ(q[0].flowOnWidth.mask, 0);
    const StationDischargeInput plain[] = {Vertical(2, 2, 1.0, 1.0)};
    const auto r = ComputeStationDischarges(plain, 5.0);
    EXPECT_EQ(r[0].total.value, 0.0);
    EXPECT_EQ(r[0].flowOnWidth.mask, 0);
    EXPECT_EQ(r[0].percent.mask, 255);
}

TEST(StationDischarge, EdgesBesideEdges) {
    // Station 1's own speed of 3.0 is ignored, as for other edges. The speed it borrows from
    // station 2 is not handed on, so station 0 stays at zero.
    const StationDischargeInput in[] = {Vertical(0, 1, 1.0, 0, true),
                                        Vertical(1, 2, 1.0, 3.0, true), Vertical(2, 3, 2.0, 0.5),
                                        Vertical(3, 4, 2.0, 0, true)};
    const auto q = ComputeStationDischarges(in, 10.0);
    // Station 1: left neighbour an edge, right a vertical: takes station 2's speed.
    EXPECT_DOUBLE_EQ(q[1].total.value, 0.5 * 1.0 * 1.0);
    // Station 0: left is the section's start, right an edge: no velocity.
    EXPECT_DOUBLE_EQ(q[0].total.value, 0.0);
}

}  // namespace
}  // namespace tarvik
