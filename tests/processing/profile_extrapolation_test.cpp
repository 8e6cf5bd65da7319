#include "processing/profile_extrapolation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/column_buffer.h"

namespace tarvik {
namespace {

using test::ColumnBuffer;

// Station cells of 20 regular rows of 0.25 m after 0.125 m blanking (N = 0.25, F = 0.375),
// optionally with a shallow-water row (Os 0.1, Is 0.15, Js 0.15, Gs 0.175), flowing north.
struct StationFixture {
    ProcessingParams p;
    CellGeometry g;
    // Declared before the buffers because members are initialised in declaration order and the
    // buffer sizes use this count.
    int rows;
    bool sw;
    ColumnBuffer x, y, snr1, snr2, snr3;
    ColumnRef snr[3];
    StationProfileInputs in;

    explicit StationFixture(bool shallowWater = false, double v = 1.0)
        : rows(20 + (shallowWater ? 1 : 0)),
          sw(shallowWater),
          x(rows, 0.0),
          y(rows, v),
          snr1(rows, 20.0),
          snr2(rows, 20.0),
          snr3(rows, 20.0) {
        p.cellSize = 0.25;
        p.blankingDistance = 0.125;
        p.cells = 20;
        p.beams = 3;
        p.bottomTrackMode = shallowWater ? 2 : 1;
        p.swBlank = 0.05;
        p.swPulse = 0.1;
        p.swCell = 0.1;
        // The geometry is derived once, after the cell and blanking sizes are set. Tests may
        // change p.extrapolation or p.shallowWater later, but a new cell size would need g to be
        // made again.
        g = MakeCellGeometry(p);
        in.waterDepth = 3.0;
        snr[0] = snr1.Ref();
        snr[1] = snr2.Ref();
        snr[2] = snr3.Ref();
    }
    StationCellsView View() { return {rows, sw, x.Ref(), y.Ref(), snr}; }
    // maxSw is the speed limit for the shallow-water check, applied with a factor of 0.7. The
    // default of 10 m/s gives a bound of 7 m/s, which rows at 1 m/s do not reach.
    StationVelocityRecord Evaluate(double maxSw = 10.0) {
        return EvaluateStationProfile(in, View(), p, g, maxSw);
    }
};

double Pow(double b, double e) {
    return std::pow(b, e);
}

TEST(ProfileExtrapolation, PowerDefaultsGiveThePowerLawMean) {
    StationFixture f;
    const StationVelocityRecord r = f.Evaluate();
    // 10 % discarded of 3.0 m: rows whose lower edge is within 2.7 m, 0.25 + 9 x 0.25 = 2.5.
    EXPECT_EQ(r.cellsUsed, 9);
    EXPECT_DOUBLE_EQ(r.topOfMeasured, 0.25);
    EXPECT_DOUBLE_EQ(r.bottomOfMeasured, 2.5);
    EXPECT_EQ(r.middle.mask, 255);
    EXPECT_DOUBLE_EQ(r.middle.y, 1.0);
    // A law v = a z^(1/6) averaging 1 over heights 0.5..2.75 averages, over 0..3,
    // 2.25 x 3^(7/6) / (3 x (2.75^(7/6) - 0.5^(7/6))).
    const double p = 7.0 / 6.0;
    // Setting the integral of the law over the measured 2.25 m equal to 1 x 2.25 fixes a;
    // integrating the same law over 0..3 and dividing by 3 gives about 0.962 m/s.
    const double whole = 2.25 * Pow(3.0, p) / (3.0 * (Pow(2.75, p) - Pow(0.5, p)));
    EXPECT_NEAR(r.mean.y, whole, 1e-12);
    EXPECT_NEAR(r.mean.x, 0.0, 1e-15);
    // Top layer 2.75..3 and bottom layer 0..0.5 of the same law.
    const double a = p * 2.25 / (Pow(2.75, p) - Pow(0.5, p));
    // About 1.114 m/s above the measured layer and 0.713 below it; weighted by 0.25, 2.25 and 0.5
    // m together with the middle they return the mean of 0.962.
    EXPECT_NEAR(r.top.y, a * (Pow(3.0, p) - Pow(2.75, p)) / (p * 0.25), 1e-12);
    EXPECT_NEAR(r.bottom.y, a * Pow(0.5, p) / (p * 0.5), 1e-12);
    EXPECT_EQ(r.mean.mask, 255);
}

TEST(ProfileExtrapolation, ConstantFitOverAllRowsGivesTheMeasuredVelocity) {
    StationFixture f(false, 0.8);
    f.p.extrapolation.topFitType = 0;
    const StationVelocityRecord r = f.Evaluate();
    EXPECT_DOUBLE_EQ(r.top.y, 0.8);
    EXPECT_DOUBLE_EQ(r.bottom.y, 0.8);  // follows the top
    EXPECT_NEAR(r.mean.y, 0.8, 1e-15);
}

TEST(ProfileExtrapolation, VelocityCorrectionFactorScalesTheMiddle) {
    StationFixture f;
    f.in.velCorrFactor = 0.9;
    const StationVelocityRecord r = f.Evaluate();
    EXPECT_DOUBLE_EQ(r.middle.y, 0.9);
}

TEST(ProfileExtrapolation, AllCellsBelowSnrThresholdInFirstBeam) {
    StationFixture f;
    f.snr1 = ColumnBuffer(f.rows, 2.0);
    // The view reaches the beam through this reference, so it is taken again after the buffer has
    // been replaced.
    f.snr[0] = f.snr1.Ref();
    const StationVelocityRecord r = f.Evaluate();
    // One beam without signal is enough to drop all cells, although the other two are at 20. With
    // no cells the velocity is 0 with mask 0, and that mask carries through to the extrapolated
    // layers and the mean.
    EXPECT_EQ(r.cellsUsed, 0);
    EXPECT_EQ(r.middle.x, 0.0);
    EXPECT_EQ(r.middle.y, 0.0);
    EXPECT_EQ(r.middle.mask, 0);
    EXPECT_EQ(r.top.mask, 0);
    EXPECT_EQ(r.bottom.mask, 0);
    EXPECT_EQ(r.mean.mask, 0);
}

TEST(ProfileExtrapolation, SnrCutReducesTheCountAcrossBeams) {
    StationFixture f;
    // The discard rule first leaves 9 rows. The first weak row ends the usable range at its own
    // index, so row 6 leaves rows 0..5, a count of 6. Values are changed in place, so the
    // references stay as they are.
    f.snr2.v[6] = 2.9;   // row index 6 of beam 2
    f.snr3.v[7] = 1.0;   // beyond the reduced count: no effect
    f.snr1.v[12] = 0.0;  // beyond the discard limit
    EXPECT_EQ(f.Evaluate().cellsUsed, 6);
}

TEST(ProfileExtrapolation, DiscardRules) {
    struct Case {
        int type;
        int cells;
        double percent;
        int expected;
    };
    // Type 0 removes a number of cells from those that fit in the full depth, type 1 shortens the
    // depth by a percentage before counting. Quotients are truncated and a negative count becomes
    // 0.
    const Case cases[] = {
        {1, 0, 10.0, 9},  // (2.7 - 0.25) / 0.25 = 9.8
        {0, 1, 0.0, 10},  // (3 - 0.25) / 0.25 = 11, one discarded
        {0, 12, 0.0, 0},  // more discarded than there are
        {1, 0, 0.0, 11},  // nothing discarded
        {2, 0, 10.0, 0},  // other types keep nothing
    };
    for (const Case& c : cases) {
        StationFixture f;
        f.p.extrapolation.discardType = c.type;
        f.p.extrapolation.discardCells = c.cells;
        f.p.extrapolation.discardPercent = c.percent;
        EXPECT_EQ(f.Evaluate().cellsUsed, c.expected) << c.type << " " << c.cells;
    }
    StationFixture deep;
    deep.in.waterDepth = 30.0;
    // 30 m less 10 % would hold (27 - 0.25) / 0.25 = 107 cells, but only 20 rows exist.
    EXPECT_EQ(deep.Evaluate().cellsUsed, 20);  // clamped to the number of cells
}

TEST(ProfileExtrapolation, IceAndSlush) {
    // Arguments are surface type, ice depth and slush depth. Type 2 takes the slush depth alone,
    // not 0.3 + 0.5, and type 0 ignores both depths.
    EXPECT_EQ(IceBottom(2.0, 0.3, 0.5), 0.5);
    EXPECT_EQ(IceBottom(1.0, 0.0, 0.0), 0.0);
    EXPECT_EQ(IceBottom(0.0, 0.3, 0.5), 0.0);

    StationFixture f;
    f.in.surfaceType = 2.0;
    f.in.iceDepth = 0.3;
    f.in.slushDepth = 0.5;
    f.in.sensorDepth = 0.6;
    const StationVelocityRecord r = f.Evaluate();
    // n = trunc((2.7 - 0.25 - 0.6) / 0.25) = 7; layer 0.85..2.6 m; G = 2.15, H = 0.4, De = 2.5.
    EXPECT_EQ(r.cellsUsed, 7);
    EXPECT_DOUBLE_EQ(r.topOfMeasured, 0.85);
    EXPECT_DOUBLE_EQ(r.bottomOfMeasured, 2.6);
    const double p = 7.0 / 6.0;
    const double L = Pow(2.15, p) - Pow(0.4, p);
    // Under ice the top layer is fitted like the bottom one, with distance counted from the ice:
    // 0.85 - 0.5 = 0.35 m thick and speed falling to zero at its upper edge. In open water the law
    // keeps growing up to the surface instead.
    const double top = Pow(0.35, p) / L / 0.35 * 1.75;
    const double bottom = Pow(0.4, p) / L / 0.4 * 1.75;
    EXPECT_NEAR(r.top.y, top, 1e-12);
    EXPECT_NEAR(r.bottom.y, bottom, 1e-12);
    // The weights are the layer thicknesses 1.75, 0.35 and 0.4 m, which add up to the 2.5 m
    // between ice and bed.
    EXPECT_NEAR(r.mean.y, (1.75 + 0.35 * top + 0.4 * bottom) / 2.5, 1e-12);
}

TEST(ProfileExtrapolation, SurfaceTypeWithoutIceIsOpenWater) {
    StationFixture open;
    StationFixture typed;
    // Type 1 with an ice depth of 0 must keep the open-water top formula; the type alone may not
    // switch to the one used under ice.
    typed.in.surfaceType = 1.0;
    EXPECT_EQ(open.Evaluate().mean.y, typed.Evaluate().mean.y);
}

TEST(ProfileExtrapolation, WaterDepthAtTheIceBottomHasNoMean) {
    StationFixture f;
    f.in.waterDepth = 0.5;
    f.in.surfaceType = 1.0;
    f.in.iceDepth = 0.5;
    const StationVelocityRecord r = f.Evaluate();
    // The effective depth 0.5 - 0.5 is the divisor of the mean, so the mean becomes 32767 with
    // mask 0 rather than a quotient by zero.
    EXPECT_EQ(r.mean.y, 32767.0);
    EXPECT_EQ(r.mean.mask, 0);

    StationFixture dry;
    dry.in.waterDepth = 0.0;
    const StationVelocityRecord z = dry.Evaluate();
    EXPECT_EQ(z.cellsUsed, 0);
    EXPECT_EQ(z.middle.y, 0.0);
    EXPECT_EQ(z.mean.mask, 0);
}

TEST(ProfileExtrapolation, SameTopBottomUsesTheTopExponent) {
    const double p = 7.0 / 6.0;
    const double L = Pow(2.75, p) - Pow(0.5, p);
    StationFixture same;
    // With the default sameTopBottom this exponent must have no effect: the expected value still
    // uses 7/6, giving about 0.713 m/s.
    same.p.extrapolation.bottomExponent = 0.5;
    EXPECT_NEAR(same.Evaluate().bottom.y, Pow(0.5, p) / L / 0.5 * 2.25, 1e-12);

    StationFixture independent;
    // The flag reads the other way round from its name: 1 makes the bottom fit independent. The
    // exponent 0.5 then integrates to power 1.5, and the bottom falls to about 0.378 m/s.
    independent.p.extrapolation.sameTopBottom = 1;
    independent.p.extrapolation.bottomExponent = 0.5;
    const double q = 1.5;
    const double Lq = Pow(2.75, q) - Pow(0.5, q);
    EXPECT_NEAR(independent.Evaluate().bottom.y, Pow(0.5, q) / Lq / 0.5 * 2.25, 1e-12);
}

TEST(ProfileExtrapolation, CellRangeReferences) {
    // Rows 0..8 carry 1, 2, ..., 9 m/s; one top cell and two bottom cells as references.
    StationFixture f;
    for (int l = 0; l < 20; ++l)
        f.y.v[static_cast<std::size_t>(l)] = l + 1.0;
    ExtrapolationSettings& e = f.p.extrapolation;
    // Needed for the bottom settings below to count at all, since the bottom otherwise follows the
    // top. The two EntireProfile flags at 1 select the cell ranges instead of the whole layer.
    e.sameTopBottom = 1;
    e.topFitType = 0;
    e.topEntireProfile = 1;
    e.numTopCells = 1;
    e.bottomFitType = 1;
    e.bottEntireProfile = 1;
    e.numBottomCells = 2;
    const StationVelocityRecord r = f.Evaluate();
    EXPECT_DOUBLE_EQ(r.top.y, 1.0);
    // Bottom reference: rows 7 and 8 (8 and 9 m/s), weight 0.5; upper bound H + 0.5 = 1.0.
    const double p = 7.0 / 6.0;
    const double L = 1.0 - Pow(0.5, p);
    // Two cells of 0.25 m give the weight 0.5 and their mean is 8.5 m/s; the fit over heights
    // 0.5..1.0 yields about 6.83 m/s.
    EXPECT_NEAR(r.bottom.y, Pow(0.5, p) / L / 0.5 * 0.5 * 8.5, 1e-12);
    EXPECT_NEAR(r.middle.y, 5.0, 1e-12);

    // Power top over its first cell: layer from G - 0.25 to G.
    e.topFitType = 1;
    const StationVelocityRecord t = f.Evaluate();
    const double Lt = Pow(2.75, p) - Pow(2.5, p);
    EXPECT_NEAR(t.top.y, (Pow(3.0, p) - Pow(2.75, p)) / Lt / 0.25 * 0.25 * 1.0, 1e-12);
}

TEST(ProfileExtrapolation, ShallowWaterCellInterpolatedIntoTheMiddle) {
    StationFixture f(true);
    f.in.waterDepth = 1.0;  // m = 3 cells below: accepted
    // With a shallow-water row present it sits at index 0 and the regular rows start at index 1.
    f.y.v[0] = 2.0;
    const StationVelocityRecord r = f.Evaluate();
    EXPECT_EQ(r.shallowWaterUsed, 1);
    // n = trunc((0.9 - 0.25) / 0.25) = 2
    EXPECT_EQ(r.cellsUsed, 2);
    EXPECT_DOUBLE_EQ(r.topOfMeasured, 0.1);
    // The shallow-water value is moved from its centre 0.15 to 0.175 m, on the line to the first
    // regular row at 0.375 m: 1 + 0.2 / 0.225 = 1.889 m/s. Weighted 0.15 against 0.5 for the two
    // regular rows, the middle becomes about 1.205.
    const double vi = 1.0 + (0.375 - 0.175) * (2.0 - 1.0) / (0.375 - 0.15);
    EXPECT_NEAR(r.middle.y, (0.5 * 1.0 + 0.15 * vi) / 0.65, 1e-12);
}

TEST(ProfileExtrapolation, ShallowWaterCellAloneWhenTheFirstRowHasNoValue) {
    StationFixture f(true);
    f.in.waterDepth = 0.3;  // no regular cell above the bed
    f.y.v[0] = 0.267;
    // The first regular row as station averaging leaves it without a valid value.
    f.x.v[1] = f.y.v[1] = 0.0;
    f.x.m[1] = f.y.m[1] = 0;
    const StationVelocityRecord r = f.Evaluate();
    EXPECT_EQ(r.shallowWaterUsed, 1);
    EXPECT_EQ(r.cellsUsed, 0);
    // Nothing to interpolate toward: the measured 0.267 m/s, not 0.267 x 0.2 / 0.225.
    EXPECT_DOUBLE_EQ(r.middle.y, 0.267);
    EXPECT_EQ(r.middle.mask, 255);
}

TEST(ProfileExtrapolation, ARowTheDiscardRuleRemovedDoesNotPullTheShallowWaterCell) {
    StationFixture f(true);
    // 0.5 m of water: the first regular row (0.25 to 0.5 m) reaches into the discarded 10 %
    // above the bed, where its value is the bed's noise.
    f.in.waterDepth = 0.5;
    f.y.v[0] = 0.47;
    f.y.v[1] = 0.02;
    const StationVelocityRecord r = f.Evaluate();
    EXPECT_EQ(r.shallowWaterUsed, 1);
    EXPECT_EQ(r.cellsUsed, 0);
    // Interpolated toward that row the layer would read 0.02 + 0.2 x 0.45 / 0.225 = 0.42 m/s.
    EXPECT_DOUBLE_EQ(r.middle.y, 0.47);

    // One metre deep the same row is kept, and the cell is interpolated toward it.
    f.in.waterDepth = 1.0;
    f.y.v[1] = 0.40;
    const StationVelocityRecord kept = f.Evaluate();
    EXPECT_EQ(kept.cellsUsed, 2);
    const double vi = 0.40 + (0.375 - 0.175) * (0.47 - 0.40) / (0.375 - 0.15);
    EXPECT_NEAR(kept.middle.y, (0.25 * 0.40 + 0.25 * 1.0 + 0.15 * vi) / 0.65, 1e-12);
}

TEST(ProfileExtrapolation, AcceptedShallowWaterCellWithoutValue) {
    StationFixture f(true);
    f.in.waterDepth = 1.0;
    f.p.extrapolation.topFitType = 0;
    f.x.v[0] = 0.0;
    f.y.v[0] = 0.0;
    f.x.m[0] = 0;
    f.y.m[0] = 0;
    const StationVelocityRecord r = f.Evaluate();
    // Passing the acceptance rules is not enough: the flag reports whether the cell contributed to
    // the middle, and without a valid value the measured layer starts at the regular 0.25 m.
    EXPECT_EQ(r.shallowWaterUsed, 0);
    EXPECT_DOUBLE_EQ(r.middle.y, 1.0);
    EXPECT_DOUBLE_EQ(r.topOfMeasured, 0.25);
    // Two rows of 1 m/s at 0.25 m and the shallow-water cell as 0 with weight 0.15.
    EXPECT_NEAR(r.top.y, 0.5 / 0.65, 1e-12);
    EXPECT_NEAR(r.bottom.y, 0.5 / 0.65, 1e-12);
}

TEST(ProfileExtrapolation, ShallowWaterAcceptanceRules) {
    StationFixture f(true);
    f.in.waterDepth = 1.0;
    // The steps below share one fixture, so a setting made in one step stays for the next and
    // their order matters.
    EXPECT_TRUE(ShallowWaterCellAccepted(f.in, f.View(), f.p, f.g, 10.0));
    // First regular row at 1 m/s against 0.7 x 1.4 = 0.98.
    EXPECT_FALSE(ShallowWaterCellAccepted(f.in, f.View(), f.p, f.g, 1.4));
    f.p.shallowWater.useFirstCellFactor = 0;
    EXPECT_TRUE(ShallowWaterCellAccepted(f.in, f.View(), f.p, f.g, 1.4));
    f.snr2.v[0] = 9.0;
    EXPECT_FALSE(ShallowWaterCellAccepted(f.in, f.View(), f.p, f.g, 10.0));
    // Raises the signal to an accepted value again, so that the next rejection can only come from
    // the water depth: (1.25 - 0.25) / 0.25 = 4 cells.
    f.snr2.v[0] = 10.0;
    f.in.waterDepth = 1.25;  // m = 4 > 3
    EXPECT_FALSE(ShallowWaterCellAccepted(f.in, f.View(), f.p, f.g, 10.0));
    f.p.shallowWater.useWaterCells = 0;
    EXPECT_TRUE(ShallowWaterCellAccepted(f.in, f.View(), f.p, f.g, 10.0));
    // This switch overrides the separate rules: the cell had just been accepted with the same
    // data.
    f.p.extrapolation.useShallowWater = 0;
    EXPECT_FALSE(ShallowWaterCellAccepted(f.in, f.View(), f.p, f.g, 10.0));
}

TEST(ProfileExtrapolation, DerivedSpeedsTakeTheMeanMask) {
    StationVelocityRecord r;
    // Each layer is projected on the normal. The top flows along it and gives 1, the middle flows
    // along the section and gives 0, and the bottom has mask 0, so its 0.5 is not used.
    r.top = {0.0, 1.0, 255};
    r.middle = {1.0, 0.0, 255};
    r.bottom = {0.0, 0.5, 0};
    r.mean = {0.0, -2.0, 255};
    const StationSpeeds s = DeriveStationSpeeds(r, 90.0);  // normal points north
    EXPECT_NEAR(s.corrTop, 1.0, 1e-12);
    EXPECT_NEAR(s.corrMiddle, 0.0, 1e-12);
    EXPECT_EQ(s.corrBottom, 0.0);  // missing component
    EXPECT_NEAR(s.corrMean, -2.0, 1e-12);
    EXPECT_DOUBLE_EQ(s.meanSpeed, 2.0);
    EXPECT_DOUBLE_EQ(s.meanDirection, 180.0);
    EXPECT_NEAR(s.corrMeanAlong, 0.0, 1e-12);
    // Taken from the mean alone, so the missing bottom layer does not clear it.
    EXPECT_EQ(s.mask, 255);
}

}  // namespace
}  // namespace tarvik
