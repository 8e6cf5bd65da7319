// What the compass check sees of the turns: sectors passed per turn, degrees turned and the
// spread of the readings about the turn.
#include "instrument/compass_coverage.h"

#include <gtest/gtest.h>

#include <random>

namespace tarvik {
namespace {

struct Turn {
    const char* name;
    double start, step;  // degrees, per reading
    int readings;
    bool complete;
    int covered;  // sectors passed in both turns
};

class CompassTurns : public ::testing::TestWithParam<Turn> {};

TEST_P(CompassTurns, CoverTheSectorsTheyPassInBothTurns) {
    const Turn& t = GetParam();
    CompassCoverage c;
    for (int i = 0; i < t.readings; ++i)
        c.Add(t.start + t.step * i);
    EXPECT_EQ(c.Complete(), t.complete);
    EXPECT_EQ(c.SectorsCovered(), t.covered);
    EXPECT_NEAR(c.Turned(), std::fabs(t.step) * (t.readings - 1), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CompassTurns,
    ::testing::Values(Turn{"TwoTurnsClockwise", 355.0, 3.6, 203, true, 36},
                      Turn{"TwoTurnsAnticlockwise", 5.0, -7.5, 98, true, 36},
                      Turn{"OneTurnOnly", 0.0, 3.6, 100, false, 0},
                      // Turning two sectors a reading leaves every other sector out.
                      Turn{"TooFastSkipsSectors", 0.0, 20.0, 37, false, 18},
                      Turn{"StillInstrument", 42.0, 0.0, 300, false, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CompassCoverage, JitterOnASectorEdgeCountsOnceForTheTurn) {
    CompassCoverage c;
    for (int i = 0; i < 400; ++i)
        c.Add(i % 2 == 0 ? 9.9 : 10.1);
    EXPECT_EQ(c.Covered(0), 1);
    EXPECT_EQ(c.Covered(1), 1);
    EXPECT_EQ(c.Covered(2), 0);
    EXPECT_EQ(c.SectorsCovered(), 0);
    EXPECT_LT(c.Turned(), 1.0);
    EXPECT_NEAR(c.Last().value_or(-1), 10.1, 1e-12);
}

TEST(CompassCoverage, SectorsAHastyFirstTurnMissedAreMadeUpByLaterTurns) {
    CompassCoverage c;
    double h = 0.0;
    for (int i = 0; i < 18; ++i, h += 20.0)  // every other sector only
        c.Add(h);
    EXPECT_EQ(c.Covered(1), 0);
    for (int i = 0; i < 100; ++i, h += 3.6)
        c.Add(h);
    EXPECT_FALSE(c.Complete());  // the odd sectors have one turn so far
    EXPECT_EQ(c.Covered(1), 1);
    for (int i = 0; i < 100; ++i, h += 3.6)
        c.Add(h);
    EXPECT_TRUE(c.Complete());
}

TEST(CompassCoverage, SpreadIsTheScatterAboutTheTurnNotTheTurnItself) {
    CompassCoverage steady;
    EXPECT_FALSE(steady.Spread());
    for (int i = 0; i < 200; ++i)
        steady.Add(std::round((350.0 + 3.7 * i) * 10.0) / 10.0);  // one decimal, across north
    ASSERT_TRUE(steady.Spread());
    EXPECT_LT(*steady.Spread(), 0.1);

    std::mt19937_64 rng(7);
    std::normal_distribution<double> noise(0.0, 1.5);
    CompassCoverage noisy;
    for (int i = 0; i < 2000; ++i)
        noisy.Add(3.6 * i + noise(rng));
    EXPECT_NEAR(*noisy.Spread(), 1.5, 0.15);
}

}  // namespace
}  // namespace tarvik
