/*
 * Checks the points drawn through the layers above and below the measured cells: their depths are
 * midpoints of equal sub-layers times a depth scale, and their speeds are multiplied by a velocity
 * scale. The tests adjust a fresh CurveFixture and hand its inputs, parameters and geometry to
 * MakeProfileCurves. Expected numbers follow from the layer bounds that the fixture sets up.
 */
#include "processing/profile_curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvik {
namespace {

struct CurveFixture {
    ProcessingParams p;
    CellGeometry g;
    ProfileCurveInputs in;
    CurveFixture() {
        p.cellSize = 0.25;
        p.blankingDistance = 0.125;
        g = MakeCellGeometry(p);  // N = 0.25
        in.waterDepth = 3.0;
        in.validCells = 9;  // measured layer 0.25..2.5
        in.corrTopSpeed = 1.2;
        in.corrBottomSpeed = 0.8;
    }
};

TEST(ProfileCurve, ConstantFitsCarryTheLayerSpeeds) {
    CurveFixture f;
    f.p.extrapolation.topFitType = 0;
    const ProfileCurves c = MakeProfileCurves(f.in, f.p, f.g, 5, 2.0, 10.0);
    ASSERT_EQ(c.top.size(), 5u);
    ASSERT_EQ(c.bottom.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // The top layer 0..0.25 m in five parts gives 0.05 m sub-layers, so the first midpoint is
        // 0.025 m, drawn at 0.25; the speed is 1.2 x 2 = 2.4.
        EXPECT_NEAR(c.top[i].first, (0.025 + 0.05 * i) * 10.0, 1e-12);
        EXPECT_DOUBLE_EQ(c.top[i].second, 2.4);
        EXPECT_NEAR(c.bottom[i].first, (2.55 + 0.1 * i) * 10.0, 1e-12);
        EXPECT_DOUBLE_EQ(c.bottom[i].second, 1.6);
        EXPECT_EQ(c.middle[i].second, 0.0);
    }
}

TEST(ProfileCurve, PowerFitPointsAverageToTheLayerSpeed) {
    CurveFixture f;
    const ProfileCurves c = MakeProfileCurves(f.in, f.p, f.g, 4, 1.0, 1.0);
    double top = 0.0;
    double bottom = 0.0;
    for (int i = 0; i < 4; ++i) {
        // A point holds the mean of the power law over its own sub-layer. The sub-layers are
        // equally thick, so their plain average must return the layer speed.
        top += c.top[i].second / 4;
        bottom += c.bottom[i].second / 4;
    }
    EXPECT_NEAR(top, 1.2, 1e-12);
    EXPECT_NEAR(bottom, 0.8, 1e-12);
    // Open water: heights above the bed, so the speed grows toward the surface.
    EXPECT_GT(c.top[0].second, c.top[3].second);
    EXPECT_LT(c.bottom[3].second, c.bottom[0].second);
    // The deepest bottom sub-layer, heights 0..0.125: (0.125^p / 0.125) x 0.5 / 0.5^p x 0.8.
    const double p = 7.0 / 6.0;
    EXPECT_NEAR(c.bottom[3].second, std::pow(0.125, p) / 0.125 * 0.5 / std::pow(0.5, p) * 0.8,
                1e-12);
}

TEST(ProfileCurve, UnderIceTheTopLayerStartsAtTheIceBottom) {
    CurveFixture f;
    f.in.surfaceType = 1;
    f.in.iceDepth = 0.05;
    f.in.sensorDepth = 0.2;  // measured layer from 0.45
    f.p.extrapolation.topFitType = 0;
    const ProfileCurves c = MakeProfileCurves(f.in, f.p, f.g, 2, 1.0, 1.0);
    // From the ice bottom at 0.05 m to 0.45 m are two sub-layers of 0.2 m, centred at 0.15 and
    // 0.35 m.
    EXPECT_NEAR(c.top[0].first, 0.15, 1e-12);
    EXPECT_NEAR(c.top[1].first, 0.35, 1e-12);
}

TEST(ProfileCurve, NoEffectiveDepth) {
    CurveFixture f;
    f.in.waterDepth = 0.4;
    f.in.surfaceType = 2;
    f.in.slushDepth = 0.4;
    // The water below the slush is 0.4 - 0.4 = 0 m: the curves keep the requested point count but
    // hold 32767 throughout.
    const ProfileCurves c = MakeProfileCurves(f.in, f.p, f.g, 3, 1.0, 1.0);
    for (const auto* curve : {&c.top, &c.middle, &c.bottom}) {
        ASSERT_EQ(curve->size(), 3u);
        for (const auto& pt : *curve) {
            EXPECT_EQ(pt.first, 32767.0);
            EXPECT_EQ(pt.second, 32767.0);
        }
    }
}

}  // namespace
}  // namespace tarvik
