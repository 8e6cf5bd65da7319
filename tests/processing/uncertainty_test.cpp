/*
 * Checks the uncertainty of a discharge measurement against small cases that can be followed by
 * hand. Two methods are compared: IsoUncertainty builds on the interior stations' depth, number of
 * points and random velocity term, and InterpolatedVarianceUncertainty on how far stations stray
 * from their neighbours. Both weight stations by their share of the total discharge and include a
 * fixed 0.01 in the total. WriteUncertainty then stores the two results in separate nodes.
 */
#include "processing/uncertainty.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvik {
namespace {

TEST(Uncertainty, VelocityDistributionTable) {
    // Zero points are treated like one, and the values -1 and 10 both give 0.005.
    const std::pair<int, double> cases[] = {{-1, 0.005}, {0, 0.075}, {1, 0.075},
                                            {2, 0.035},  {3, 0.03},  {4, 0.027},
                                            {5, 0.025},  {9, 0.009}, {10, 0.005}};
    for (auto [k, u] : cases)
        EXPECT_NEAR(VelocityDistributionUncertainty(k), u, 1e-15) << k;
}

TEST(Uncertainty, RandomVelocityTerm) {
    // Shallow-water beam 1: 1 and 3 (sd 1, / sqrt(1)); beam 2: constant; mean 0.5.
    const double sw1[] = {1.0, 3.0};
    const double sw2[] = {2.0, 2.0};
    // The 9.0 lies beyond the one value in use; if it were read, the result would be far from the
    // expected 0.64. The mean of 0.1 and 0.3 supplies the 0.2 below.
    const double sd1[] = {0.1, 9.0};
    const double sd2[] = {0.3, 9.0};
    const double ue = RandomVelocityUncertainty(-0.5, 2, 1, 1, sw1, sw2, sd1, sd2);
    EXPECT_NEAR(ue, (0.5 + 0.2 / std::sqrt(2.0)) / 2 / 0.5, 1e-12);
    EXPECT_EQ(RandomVelocityUncertainty(0.0, 2, 1, 1, sw1, sw2, sd1, sd2), 0.0);
    EXPECT_EQ(RandomVelocityUncertainty(1.0, 2, 0, 0, sw1, sw2, sd1, sd2), 0.0);
    // One profile: no division by sqrt(m - 1).
    const double one[] = {4.0};
    // The third argument is 0, so sd1 and sd2 must stay out: their first values would not give
    // zero.
    EXPECT_NEAR(RandomVelocityUncertainty(1.0, 1, 0, 1, one, one, sd1, sd2), 0.0, 1e-15);
}

TEST(Uncertainty, IsoWithTwoStations) {
    // Two stations leave no interior one, so only the fixed part remains: sqrt(0.01 x 0.01) =
    // 0.01.
    const IsoStation s[] = {{1.0, 2.0, 5.0, 0.1}, {2.0, 2.0, 5.0, 0.1}};
    const UncertaintyResult r = IsoUncertainty(s);
    EXPECT_EQ(r.width, 0.0);
    EXPECT_EQ(r.depth, 0.0);
    EXPECT_EQ(r.vel, 0.0);
    EXPECT_EQ(r.method, 0.0);
    EXPECT_EQ(r.stations, 0.0);
    EXPECT_DOUBLE_EQ(r.total, 0.01);
    EXPECT_EQ(r.velAcc, 0.01);
}

TEST(Uncertainty, IsoWorkedByHand) {
    // One interior station: q 2 of Q 4, depth 1 m (0.005), 5 points (0.025), ue 0.1.
    const IsoStation s[] = {{1.0, 0.2, 0.0, 0.0}, {2.0, 1.0, 5.0, 0.1}, {1.0, 0.2, 0.0, 0.0}};
    const UncertaintyResult r = IsoUncertainty(s);
    EXPECT_NEAR(r.width, std::sqrt(4 * 0.000025 / 16), 1e-15);
    EXPECT_NEAR(r.depth, std::sqrt(4 * 0.000025 / 16), 1e-15);
    EXPECT_NEAR(r.method, 0.0125, 1e-15);
    EXPECT_NEAR(r.vel, std::sqrt(4 * 0.01 / 5 / 16), 1e-15);
    // 0.32 x 1^-0.88 in single precision.
    EXPECT_EQ(r.stations, static_cast<double>(0.32f));
    const double um = static_cast<double>(0.32f);
    // Under the root stand 0.1024 + 0.0001 + 0.0006625 = 0.1031625, which makes the total about
    // 0.321.
    EXPECT_NEAR(r.total, std::sqrt(um * um + 0.0001 + 4 * (0.002 + 0.000025 + 0.000625) / 16),
                1e-15);
}

TEST(Uncertainty, IsoStationsTermInSinglePrecision) {
    // Five stations have three interior ones, hence 3 as the base of the power. The cast to float
    // and back shows that the term really was rounded to single precision.
    std::vector<IsoStation> s(5, IsoStation{1.0, 1.0, 3.0, 0.0});
    const UncertaintyResult r = IsoUncertainty(s);
    EXPECT_NEAR(r.stations, 0.32 * std::pow(3.0, -0.88), 1e-6);
    EXPECT_EQ(static_cast<double>(static_cast<float>(r.stations)), r.stations);
}

TEST(Uncertainty, ZeroTotalGivesZeros) {
    // 1 - 2 + 1 = 0, so there is no total to divide by. Even the fixed 0.01 is then reported as
    // zero.
    const IsoStation s[] = {{1.0, 1.0, 5.0, 0.1}, {-2.0, 1.0, 5.0, 0.1}, {1.0, 1.0, 5.0, 0.1}};
    const UncertaintyResult iso = IsoUncertainty(s);
    EXPECT_EQ(iso.total, 0.0);
    EXPECT_EQ(iso.velAcc, 0.0);
    EXPECT_EQ(iso.stations, 0.0);
    const VarianceStation v[] = {{1, 0, 1, 1}, {-1, 1, 1, 1}};
    EXPECT_EQ(InterpolatedVarianceUncertainty(v).total, 0.0);
}

TEST(Uncertainty, InterpolatedVarianceWithFiveStations) {
    // Five stations are too few for the comparison with neighbours, so depth and velocity stay
    // zero although the depths vary. Width is still reported but does not enter the total.
    std::vector<VarianceStation> s;
    for (int j = 0; j < 5; ++j)
        s.push_back({1.0, j * 1.0, 1.0 + j * j, 0.5 * j});
    const UncertaintyResult r = InterpolatedVarianceUncertainty(s);
    EXPECT_EQ(r.depth, 0.0);
    EXPECT_EQ(r.vel, 0.0);
    EXPECT_NEAR(r.width, std::sqrt(3 * 0.000025 / 25), 1e-15);
    EXPECT_DOUBLE_EQ(r.total, 0.01);
    EXPECT_EQ(r.velAcc, 0.01);
}

TEST(Uncertainty, InterpolatedVarianceWorkedByHand) {
    // Depths 1, 1, 2, 1, 1, 1 at 0..5 m: station 2 misses its neighbours' mean by 1, station 3
    // by 0.5, so Ed = 1.25 and sd^2 = (2/3) / 2 x 1.25; speeds uniform, sv = 0.
    const double depths[] = {1, 1, 2, 1, 1, 1};
    const double q[] = {0, 1, 1, 1, 1, 0};
    std::vector<VarianceStation> s;
    for (int j = 0; j < 6; ++j)
        s.push_back({q[j], j * 1.0, depths[j], 1.0});
    const UncertaintyResult r = InterpolatedVarianceUncertainty(s);
    const double sd2 = (2.0 / 3.0) / 2.0 * 1.25;
    // Each station adds its discharge over its depth, squared. Station 2 is 2 m deep and adds only
    // 0.25, and the end stations have no discharge, so the sum is 3.25 over a total of 4 squared.
    EXPECT_NEAR(r.depth, std::sqrt(sd2 * (1 + 0.25 + 1 + 1) / 16), 1e-15);
    EXPECT_EQ(r.vel, 0.0);
    EXPECT_NEAR(r.total, std::sqrt(sd2 * 3.25 / 16 + 0.0001), 1e-15);
}

TEST(Uncertainty, WritesBothNodes) {
    auto c = Collection::Create();
    // The values are given in member order, and they differ so that a swapped pair is noticed.
    UncertaintyResult iso{0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07};
    UncertaintyResult nn{0.01, 0.12, 0.13, 0.0, 0.0, 0.16, 0.17};
    WriteUncertainty(*c, iso, nn);
    auto a = c->At("UncertaintyISO");
    EXPECT_EQ(a->Item("Uncert-Method"), Variant(0.04));
    EXPECT_EQ(a->Item("Uncert-Stations"), Variant(0.05));
    EXPECT_EQ(a->Item("Uncert-Total"), Variant(0.07));
    auto b = c->At("UncertaintyNN");
    EXPECT_EQ(b->Count(), 5);
    EXPECT_FALSE(b->Has("Uncert-Method"));
    EXPECT_EQ(b->Item("Uncert-Width"), Variant(0.16));
}

}  // namespace
}  // namespace tarvik
