/*
 * Checks the arithmetic that corrects measured velocities and derives depths, cell positions,
 * speed and direction from them. Column data sits in ColumnBuffer objects as values v and masks m,
 * where 255 marks a usable value and 0 a missing one, whose value reads 32767. The column
 * functions work in place through Ref(), so the expectations read the same buffers after the call.
 * The tests build their own inputs and share only the degree-to-radian constant, so they can run
 * in any order.
 */
#include "processing/velocity_correction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "processing/sound_speed.h"
#include "support/column_buffer.h"

namespace tarvik {
namespace {

using test::ColumnBuffer;
constexpr double kRad = std::numbers::pi / 180.0;

TEST(SoundSpeed, MedwinAtTenDegrees) {
    // 1449.2 + 46 - 5.5 + 0.29 = 1489.99 at 35 ppt; (1.34 - 0.1) x (0 - 35) = -43.4 lower at 0.
    EXPECT_NEAR(SoundSpeed(35.0, 10.0, 0.0), 1489.99, 1e-9);
    EXPECT_NEAR(SoundSpeed(0.0, 10.0, 0.0), 1446.59, 1e-9);
    // At 0 degrees and 35 ppt the temperature and salinity terms vanish, leaving the base value
    // plus 0.016 x 100 from the third argument.
    EXPECT_NEAR(SoundSpeed(35.0, 0.0, 100.0), 1449.2 + 1.6, 1e-9);
}

TEST(SoundSpeed, FactorFollowsTheCorrectionModes) {
    ProcessingParams p;
    p.userSalinity = 0.0;
    p.userTemperature = 10.0;
    p.correctedSalinity = 35.0;
    p.correctedTemperature = 25.0;
    // The corrected values already differ from the user's, yet the factor is exactly 1 until a
    // mode switches them in.
    EXPECT_EQ(SoundSpeedFactor(p, 3.0), 1.0);  // both modes 0

    p.salinityCorrectionMode = 1;
    // Only salinity is replaced: the corrected temperature of 25 must stay out, so both speeds are
    // taken at 10 degrees and the factor is about 1.030.
    EXPECT_NEAR(SoundSpeedFactor(p, 3.0), 1489.99 / 1446.59, 1e-12);

    // Measured temperature at collection, corrected to 10 degrees at the same salinity.
    p.salinityCorrectionMode = 0;
    p.temperatureCorrectionMode = 1;
    p.temperatureMode = 1;
    p.correctedTemperature = 10.0;
    // With temperatureMode 1 the second argument replaces the user temperature in the denominator.
    // At 20 degrees and 0 ppt the speed is 1521.52 - 39.9 = 1481.62, which gives a factor of about
    // 0.976.
    const double u20 = 1449.2 + 92.0 - 22.0 + 2.32 + (1.34 - 0.2) * -35.0;
    EXPECT_NEAR(SoundSpeedFactor(p, 20.0), 1446.59 / u20, 1e-12);
}

TEST(VelocityCorrection, ScaleLeavesMissingValues) {
    ColumnBuffer c{1.0, 2.0, -0.5};
    c.SetMissing(1);
    // A missing cell must keep the marker itself; scaling it would give 49150.5, which no longer
    // reads as missing.
    ScaleValid(c.Ref(), 3, 1.5);
    EXPECT_EQ(c.v, (std::vector<double>{1.5, 32767.0, -0.75}));
    EXPECT_EQ(c.m[1], 0);
}

TEST(VelocityCorrection, DeclinationTurnsEastVelocity) {
    ColumnBuffer x{1.0, 0.0, 1.0};
    ColumnBuffer y{0.0, 1.0, 1.0};
    ColumnBuffer z{0.3, 0.4, 0.5};
    y.SetMissing(2);
    const ColumnRef cols[] = {x.Ref(), y.Ref(), z.Ref()};
    // A positive angle turns the vector clockwise: x' = x cos + y sin and y' = y cos - x sin, so
    // due east (bearing 90) becomes bearing 100.
    RotateByDeclination(cols, 3, 10.0);
    EXPECT_NEAR(x.v[0], std::cos(10 * kRad), 1e-15);
    EXPECT_NEAR(y.v[0], -std::sin(10 * kRad), 1e-15);
    EXPECT_NEAR(x.v[1], std::sin(10 * kRad), 1e-15);
    EXPECT_NEAR(y.v[1], std::cos(10 * kRad), 1e-15);
    EXPECT_EQ(z.v[0], 0.3);  // the third column is not turned
    // A row with one component missing loses every column.
    for (auto* c : {&x, &y, &z}) {
        EXPECT_EQ(c->v[2], 32767.0);
        EXPECT_EQ(c->m[2], 0);
    }
}

TEST(VelocityCorrection, BottomTrackSubtractionPerBeam) {
    ColumnBuffer a{1.0, 2.0};
    ColumnBuffer b{0.5, 0.5};
    b.SetMissing(1);
    const ColumnRef cols[] = {a.Ref(), b.Ref()};
    const double bt[] = {0.25, -0.5};
    const std::uint8_t ok[] = {255, 255};
    // Each column has its own bottom-track value taken off: 1.0 - 0.25 = 0.75, and 0.5 - (-0.5) =
    // 1.0. Unlike the rotation, a missing cell stays confined to its column, so a still gets 2.0 -
    // 0.25 = 1.75 in the second row.
    SubtractBottomTrack(cols, 2, bt, ok);
    EXPECT_EQ(a.v, (std::vector<double>{0.75, 1.75}));
    EXPECT_EQ(b.v, (std::vector<double>{1.0, 32767.0}));
    EXPECT_EQ(b.m[1], 0);
}

TEST(VelocityCorrection, MissingBottomTrackBeamLosesTheProfile) {
    ColumnBuffer a{1.0, 2.0};
    ColumnBuffer b{0.5, 0.5};
    ColumnBuffer c{0.1, 0.2};
    const ColumnRef cols[] = {a.Ref(), b.Ref(), c.Ref()};
    const double bt[] = {0.1, 32767.0, 0.1};
    const std::uint8_t masks[] = {255, 0, 255};
    // The 2 counts cells, not columns; three columns are passed. One masked beam is enough to
    // blank the other two as well.
    SubtractBottomTrack(cols, 2, bt, masks);
    for (auto* col : {&a, &b, &c}) {
        EXPECT_EQ(col->v, (std::vector<double>{32767.0, 32767.0}));
        EXPECT_EQ(col->m, (std::vector<std::uint8_t>{0, 0}));
    }
}

// A user depth of 0 counts as not given, so the depth becomes the mean over the valid beams, each
// with the 0.1 offset added. The masked beam enters neither the sum nor the divisor.
TEST(VelocityCorrection, WaterDepthFromBottomTrackBeams) {
    const double bt[] = {2.0, 2.2, 32767.0};
    const std::uint8_t masks[] = {255, 255, 0};
    // (2.0 + 0.1 + 2.2 + 0.1) / 2
    EXPECT_EQ(ProfileWaterDepth(0.0, 255, true, bt, masks, 0.1), (MaskedValue{2.2, 255}));
    // A user depth wins; without bottom tracking the user value stands as it is.
    EXPECT_EQ(ProfileWaterDepth(3.0, 255, true, bt, masks, 0.1), (MaskedValue{3.0, 255}));
    EXPECT_EQ(ProfileWaterDepth(0.0, 255, false, bt, masks, 0.1), (MaskedValue{0.0, 255}));
    const std::uint8_t none[] = {0, 0, 0};
    // Tracking is on but no beam is valid, so the result is masked as missing, unlike the unmasked
    // 0.0 returned with tracking off.
    EXPECT_EQ(ProfileWaterDepth(0.0, 255, true, bt, none, 0.1), (MaskedValue{0.0, 0}));
}

TEST(VelocityCorrection, CellPositionsWithShallowWaterRow) {
    ProcessingParams p;
    p.cellSize = 0.25;
    p.blankingDistance = 0.125;
    p.swBlank = 0.05;
    p.swPulse = 0.1;
    p.swCell = 0.1;
    const CellGeometry g = MakeCellGeometry(p);
    EXPECT_DOUBLE_EQ(g.N, 0.25);
    EXPECT_DOUBLE_EQ(g.F, 0.375);
    EXPECT_DOUBLE_EQ(g.Os, 0.1);
    EXPECT_DOUBLE_EQ(g.Is, 0.15);
    EXPECT_DOUBLE_EQ(g.Es, 0.2);
    EXPECT_DOUBLE_EQ(g.Js, 0.15);
    EXPECT_DOUBLE_EQ(g.Gs, 0.175);
    ColumnBuffer loc(3, 0.0, 0);
    ColumnBuffer width(3, 0.0, 0);
    // Row 0 is the shallow-water cell and the regular cells start at row 1. From the start depth
    // 0.5 they lie at 0.5 + 0.375 = 0.875 and one cell size further at 1.125.
    SetCellPositions(loc.Ref(), width.Ref(), 3, true, 0.5, g);
    EXPECT_DOUBLE_EQ(loc.v[0], 0.65);
    EXPECT_DOUBLE_EQ(width.v[0], 0.15);
    EXPECT_DOUBLE_EQ(loc.v[1], 0.875);
    EXPECT_DOUBLE_EQ(loc.v[2], 1.125);
    EXPECT_DOUBLE_EQ(width.v[2], 0.25);
    EXPECT_EQ(loc.m, (std::vector<std::uint8_t>{255, 255, 255}));
}

TEST(VelocityCorrection, SpeedAndDirectionQuadrants) {
    struct Case {
        double x, y, speed, direction;
    };
    // Direction runs clockwise from north (+y) in 0 to 360. The exact angle for x = 0.0005 is
    // about 179.97, so the expected 180 shows that a tiny x counts as zero. The last case shows an
    // excessive speed returned as the missing value with direction 0.
    const Case cases[] = {{0.0, 1.0, 1.0, 0.0},
                          {1.0, 0.0, 1.0, 90.0},
                          {0.0, -2.0, 2.0, 180.0},
                          {-1.0, 0.0, 1.0, 270.0},
                          {1.0, 1.0, std::sqrt(2.0), 45.0},
                          {0.0005, -1.0, 1.0, 180.0},
                          {3271.0, 0.0, 32767.0, 0.0}};
    for (const Case& c : cases) {
        const SpeedAndDirection sd = SpeedDirection(c.x, c.y);
        EXPECT_NEAR(sd.speed, c.speed, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(sd.direction, c.direction, 1e-6) << c.x << "," << c.y;
    }
}

TEST(VelocityCorrection, NormalComponentAcrossAndAlongTheSection) {
    // Azimuth 90: the section runs east, its normal points north.
    ColumnBuffer x{0.0, 1.5, 0.6};
    ColumnBuffer y{1.5, 0.0, 0.8};
    ColumnBuffer speed(3, 0.0), dir(3, 0.0), corr(3, 0.0);
    y.SetMissing(2);
    SetSpeedDirectionNormal(x.Ref(), y.Ref(), speed.Ref(), dir.Ref(), corr.Ref(), 3, 90.0);
    EXPECT_DOUBLE_EQ(corr.v[0], 1.5);
    // The flow runs along the section, so nothing crosses it; the tolerance absorbs the rounding
    // of the cosine of 90 degrees.
    EXPECT_NEAR(corr.v[1], 0.0, 1e-15);
    EXPECT_EQ(corr.m[2], 0);
    // The x value 0.6 is present, but a speed needs both components, so it must not be reported
    // from x alone.
    EXPECT_EQ(speed.v[2], 32767.0);
    // Azimuth 0: the normal points west.
    EXPECT_NEAR(NormalComponent(2.0, 270.0, 0.0), 2.0, 1e-12);
}

TEST(VelocityCorrection, ShallowWaterQualityVersionRule) {
    EXPECT_TRUE(VersionBelowShallowWaterQualityRule("1.03"));
    EXPECT_TRUE(VersionBelowShallowWaterQualityRule(""));
    // The results fit a character-by-character comparison with 1.04: a text that ends early, such
    // as this one or the empty one, sorts below it.
    EXPECT_TRUE(VersionBelowShallowWaterQualityRule("1.0"));
    EXPECT_TRUE(VersionBelowShallowWaterQualityRule("0.99"));
    EXPECT_FALSE(VersionBelowShallowWaterQualityRule("1.04"));
    EXPECT_FALSE(VersionBelowShallowWaterQualityRule("1.04a"));  // the zero byte compares low
    EXPECT_FALSE(VersionBelowShallowWaterQualityRule("1.20"));
}

TEST(VelocityCorrection, AmbiguityVelocity) {
    ProcessingParams p;
    p.slantAngleTenths = 250.0;  // 25 degrees
    p.systemFrequencyHz = SystemFrequencyHz(0);
    EXPECT_EQ(p.systemFrequencyHz, 3000000.0);
    EXPECT_EQ(SystemFrequencyHz(7), 125000.0);
    // Codes 0 and 7 give real frequencies, while 8 gives 0, which would be a zero divisor in the
    // ambiguity formula below.
    EXPECT_EQ(SystemFrequencyHz(8), 0.0);
    p.swLag = 0.5;
    p.userSalinity = 35.0;
    p.userTemperature = 10.0;
    const double expected =
        std::cos(25 * kRad) * 1489.99 * 1489.99 / (std::sin(25 * kRad) * 8.0 * 3000000.0) / 0.5;
    // The sound speed comes from the user salinity and temperature, 1489.99 here, and enters
    // squared. The result is about 0.397, and doubling the lag would halve it.
    EXPECT_NEAR(AmbiguityVelocity(p), expected, 1e-12);
}

}  // namespace
}  // namespace tarvik
