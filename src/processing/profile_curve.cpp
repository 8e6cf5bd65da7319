/*
 * Samples the extrapolated top and bottom layers of a station as evenly spaced points, each placed
 * at the middle depth of a thin sub-layer and carrying that sub-layer's mean velocity. The layer
 * speeds come in already computed; the power law only spreads each of them over its layer, so the
 * mean over the layer is preserved. The fits come from the same TopFit and BottomFit that the
 * station evaluation uses.
 */
#include "processing/profile_curve.h"

#include <cmath>

#include "processing/profile_extrapolation.h"

namespace tarvik {

namespace {

// Heights are differences of depths, so one that should be 0 at the bed may come out slightly
// negative, and pow of a negative base with a fractional exponent is NaN. Snapping to 0 prevents
// that.
double Height(double h) {
    return std::fabs(h) < 0.0001 ? 0.0 : h;
}

// The power-law mean over the sub-layer between heights a and b, scaled so that the layer
// [lo, hi] averages to speed.
double SubLayerValue(double a, double b, double lo, double hi, double pw, double speed) {
    a = Height(a);
    b = Height(b);
    lo = Height(lo);
    hi = Height(hi);
    const double whole = std::pow(hi, pw) - std::pow(lo, pw);
    if (b == a || whole == 0.0)
        return speed;
    // With pw = 2, a layer from 0 to 2 and speed 1, whole is 4: the half from 0 to 1 gets 1 / 1 *
    // 2 / 4 = 0.5 and the half from 1 to 2 gets 1.5, which average to 1 again.
    const double v = (std::pow(b, pw) - std::pow(a, pw)) / (b - a) * (hi - lo) / whole * speed;
    return std::isfinite(v) ? v : speed;
}

}  // namespace

ProfileCurves MakeProfileCurves(const ProfileCurveInputs& in, const ProcessingParams& p,
                                const CellGeometry& g, int points, double velocityFactor,
                                double depthFactor) {
    ProfileCurves c;
    if (points <= 0)
        return c;
    const std::size_t k = static_cast<std::size_t>(points);
    // The middle curve has the requested length but stays at (0, 0) here unless the depth check
    // below marks it missing.
    c.middle.assign(k, {0.0, 0.0});
    const double Ib = IceBottom(in.surfaceType, in.iceDepth, in.slushDepth);
    const double D = in.waterDepth;
    const double De = D - Ib;
    if (De <= 0.0) {
        c.top.assign(k, {kMissingValue, kMissingValue});
        c.middle.assign(k, {kMissingValue, kMissingValue});
        c.bottom.assign(k, {kMissingValue, kMissingValue});
        return c;
    }
    // A used shallow-water cell raises the top of the measured layer from N to Os, which makes the
    // extrapolated top layer thinner.
    const double topOfMeasured = in.sensorDepth + (in.validSwCells != 0.0 ? g.Os : g.N);
    const double bottomOfMeasured = in.sensorDepth + g.N + TruncateToInt(in.validCells) * g.W;

    // Top layer, from the ice bottom (or the surface) down to the measured layer; heights
    // above the ice bottom under ice, above the bed in open water.
    const LayerFit top = TopFit(p.extrapolation);
    const double topThickness = topOfMeasured - Ib;
    const double topStep = topThickness / points;
    c.top.resize(k);
    for (int i = 0; i < points; ++i) {
        const double upperDepth = Ib + i * topStep;
        const double lowerDepth = upperDepth + topStep;
        double v = in.corrTopSpeed;
        if (top.fitType != 0) {
            const double pw = top.exponent + 1.0;
            // Under ice the velocity falls to zero at the ice bottom, so heights grow downwards
            // from there. In open water they grow upwards from the bed, and a is taken from the
            // deeper edge.
            if (Ib > 0.0) {
                v = SubLayerValue(upperDepth - Ib, lowerDepth - Ib, 0.0, topThickness, pw,
                                  in.corrTopSpeed);
            } else {
                v = SubLayerValue(D - lowerDepth, D - upperDepth, D - topOfMeasured, D, pw,
                                  in.corrTopSpeed);
            }
        }
        c.top[static_cast<std::size_t>(i)] = {(upperDepth + lowerDepth) / 2.0 * depthFactor,
                                              v * velocityFactor};
    }

    // Bottom layer, from the measured layer down to the bed; heights above the bed.
    const LayerFit bottom = BottomFit(p.extrapolation);
    const double bottomThickness = D - bottomOfMeasured;
    const double bottomStep = bottomThickness / points;
    c.bottom.resize(k);
    for (int i = 0; i < points; ++i) {
        const double upperDepth = bottomOfMeasured + i * bottomStep;
        const double lowerDepth = upperDepth + bottomStep;
        double v = in.corrBottomSpeed;
        if (bottom.fitType != 0) {
            v = SubLayerValue(D - lowerDepth, D - upperDepth, 0.0, bottomThickness,
                              bottom.exponent + 1.0, in.corrBottomSpeed);
        }
        c.bottom[static_cast<std::size_t>(i)] = {(upperDepth + lowerDepth) / 2.0 * depthFactor,
                                                 v * velocityFactor};
    }
    return c;
}

}  // namespace tarvik
