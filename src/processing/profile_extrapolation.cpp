#include "processing/profile_extrapolation.h"

#include <algorithm>
#include <cmath>

#include "processing/velocity_correction.h"

namespace tarvik {

namespace {

// The weight is the summed thickness of the cells that went in, and is reused later as the height
// of the reference layer. If any is set but the weights add up to zero, x and y stay missing.
struct WeightedMean {
    double x = kMissingValue;
    double y = kMissingValue;
    double weight = 0.0;
    bool any = false;
};

class MeanBuilder {
  public:
    void Add(double x, double y, double w) {
        sx_ += w * x;
        sy_ += w * y;
        w_ += w;
        any_ = true;
    }
    WeightedMean Get() const {
        WeightedMean m;
        m.weight = w_;
        m.any = any_;
        if (any_ && w_ != 0.0) {
            m.x = sx_ / w_;
            m.y = sy_ / w_;
        }
        return m;
    }

  private:
    double sx_ = 0.0;
    double sy_ = 0.0;
    double w_ = 0.0;
    bool any_ = false;
};

bool RowValid(const StationCellsView& c, int row) {
    return c.x.Valid(row) && c.y.Valid(row);
}

// A layer's velocity that cannot be computed (no reference rows) is missing; a non-finite
// result of a degenerate layer is 0, like a layer whose power integral is not positive.
Velocity2 LayerValue(double factor, const WeightedMean& ref, std::uint8_t mask) {
    if (!ref.any || ref.x == kMissingValue)
        return {kMissingValue, kMissingValue, 0};
    Velocity2 v{factor * ref.x, factor * ref.y, mask};
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        v.x = v.y = 0.0;
    return v;
}

// The weight stays 0, so a caller using this as its reference must take the layer's thickness from
// elsewhere, as the fits do with G and H.
WeightedMean FromVelocity(const Velocity2& v) {
    WeightedMean m;
    m.x = v.x;
    m.y = v.y;
    m.any = true;
    return m;
}

}  // namespace

// Truncates toward zero, so 3.75 gives 3 and -3.75 gives -3. NaN becomes 0 and out-of-range values
// stop at the int limits, because casting those directly is undefined behaviour.
int TruncateToInt(double v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// A positive water depth applies to all beams and is itself the result. Bottom-track depths are
// consulted only without one; an invalid beam then counts as 0 and holds the minimum at 0 or
// below.
double SmallestBeamDepth(const StationProfileInputs& in, const ProcessingParams& p) {
    const int beams = std::max(p.beams, 1);
    double d = 0.0;
    for (int b = 0; b < beams; ++b) {
        double depth = in.waterDepth;
        if (in.waterDepth <= 0.0 && p.HasBottomTrack()) {
            const std::size_t i = static_cast<std::size_t>(b);
            const bool valid = i < in.btDepth.size() && i < in.btDepthMask.size() &&
                               in.btDepthMask[i] == kMaskValid;
            depth = valid ? in.btDepth[i] + in.sensorDepth : 0.0;
        }
        d = b == 0 ? depth : std::min(d, depth);
    }
    return d;
}

LayerFit TopFit(const ExtrapolationSettings& e) {
    return {e.topFitType, e.topExponent, e.topEntireProfile, e.numTopCells};
}

LayerFit BottomFit(const ExtrapolationSettings& e) {
    // A stored 0 means that the bottom shares the top's fit, cell count included; other values
    // select the bottom's own.
    if (e.sameTopBottom == 0)
        return TopFit(e);
    return {e.bottomFitType, e.bottomExponent, e.bottEntireProfile, e.numBottomCells};
}

double IceBottom(double surfaceType, double iceDepth, double slushDepth) {
    // The deeper of the two depths is taken, not their sum.
    if (surfaceType > 0.5 && (iceDepth > 0.0 || slushDepth > 0.0))
        return std::max(iceDepth, slushDepth);
    return 0.0;
}

bool ShallowWaterCellAccepted(const StationProfileInputs& in, const StationCellsView& cells,
                              const ProcessingParams& p, const CellGeometry& g,
                              double maxSwVelocity) {
    if (p.bottomTrackMode != 2 || !cells.shallowWaterRow || cells.rows < 1 ||
        p.extrapolation.useShallowWater == 0 || p.useSwPing == 0)
        return false;
    const ShallowWaterSettings& sw = p.shallowWater;
    // The whole regular cells that fit above the bed. With N = 0.2, a sensor depth of 0.05 and W =
    // 0.2, a depth of 1.0 gives 3.75, so 3, which a maximum of 3 admits; a depth of 1.1 gives 4
    // and is refused.
    const int m = TruncateToInt((in.waterDepth - g.N - in.sensorDepth) / g.W);
    if (sw.useWaterCells != 0 && m > sw.maxWaterCells)
        return false;
    if (sw.useFirstCellFactor != 0 && m > 0 && cells.rows > 1) {
        // Row 0 is the shallow-water cell, so row 1 is the first regular one. With a limit of 0.5
        // m/s, a speed above 0.35 there rejects the shallow-water cell.
        const double x = cells.x.v[1];
        const double y = cells.y.v[1];
        if (std::sqrt(x * x + y * y) > 0.7 * maxSwVelocity)
            return false;
    }
    if (sw.useCorrelationMin != 0) {
        // In row 0 the snr columns are compared with the correlation minimum, not the SNR
        // threshold, and at most the first two take part.
        for (std::size_t b = 0; b < 2 && b < cells.snr.size(); ++b)
            if (cells.snr[b].v[0] < sw.correlationMin)
                return false;
    }
    return true;
}

StationVelocityRecord EvaluateStationProfile(const StationProfileInputs& in,
                                             const StationCellsView& cells,
                                             const ProcessingParams& p, const CellGeometry& g,
                                             double maxSwVelocity) {
    StationVelocityRecord r;
    const int first = cells.shallowWaterRow ? 1 : 0;
    const int regular = std::max(0, cells.rows - first);
    const bool accepted = ShallowWaterCellAccepted(in, cells, p, g, maxSwVelocity);
    const double W = g.W;
    const double s = in.sensorDepth;
    const double D = in.waterDepth;

    if (D > 0.0) {
        // Per-beam bottom depths; the smallest bounds the cells above the bottom.
        const double d = SmallestBeamDepth(in, p);
        int n = 0;
        const ExtrapolationSettings& e = p.extrapolation;
        if (e.discardType == 0) {
            const int E = TruncateToInt((d - g.N - s) / W);
            n = E < e.discardCells ? 0 : E - e.discardCells;
        } else if (e.discardType == 1) {
            n = TruncateToInt((((100.0 - e.discardPercent) * d * 0.01) - g.N - s) / W);
        }
        n = std::clamp(n, 0, std::min(p.cells, regular));

        for (const ColumnRef& snr : cells.snr) {
            for (int l = 0; l < n; ++l) {
                if (snr.v[first + l] < p.snrThreshold) {
                    n = l;
                    break;
                }
            }
        }

        // Middle layer.
        MeanBuilder middle;
        for (int l = 0; l < n; ++l) {
            const int row = first + l;
            if (RowValid(cells, row))
                middle.Add(cells.x.v[row], cells.y.v[row], W);
        }
        if (accepted && RowValid(cells, 0)) {
            double vsx = cells.x.v[0];
            double vsy = cells.y.v[0];
            double vx = vsx;
            double vy = vsy;
            // Interpolated only toward a first regular row that the discard rule kept and
            // that holds a value: a row without one (below the bed) reads 0, and a discarded
            // row near the bed reads the bed's noise; either would pull the layer toward
            // standstill.
            if (n > 0 && g.F != g.Is && RowValid(cells, 1)) {
                const double vrx = cells.x.v[1];
                const double vry = cells.y.v[1];
                vx = vrx + (g.F - g.Gs) * (vsx - vrx) / (g.F - g.Is);
                vy = vry + (g.F - g.Gs) * (vsy - vry) / (g.F - g.Is);
            }
            middle.Add(vx, vy, g.Js);
            r.shallowWaterUsed = 1;
        }
        r.cellsUsed = n;
        r.topOfMeasured = s + (r.shallowWaterUsed != 0 ? g.Os : g.N);
        r.bottomOfMeasured = s + g.N + n * W;

        const WeightedMean mid = middle.Get();
        const std::uint8_t mask = mid.any ? kMaskValid : kMaskMissing;
        r.middle = mid.any ? Velocity2{mid.x, mid.y, mask} : Velocity2{0.0, 0.0, 0};
        r.middle.x *= in.velCorrFactor;
        r.middle.y *= in.velCorrFactor;

        const double Ib = IceBottom(in.surfaceType, in.iceDepth, in.slushDepth);
        const double G = D - r.topOfMeasured;
        const double H = D - r.bottomOfMeasured;
        const double De = D - Ib;

        // Top layer.
        const LayerFit top = TopFit(e);
        {
            const int limit =
                top.entireProfile == 1 ? std::clamp(top.numCells - (accepted ? 1 : 0), 0, n) : n;
            MeanBuilder ref;
            for (int l = 0; l < limit; ++l) {
                const int row = first + l;
                if (RowValid(cells, row))
                    ref.Add(cells.x.v[row], cells.y.v[row], W);
            }
            if (accepted)
                ref.Add(cells.x.v[0], cells.y.v[0], g.Js);
            const WeightedMean refMean = ref.Get();
            if (top.fitType == 0) {
                r.top = LayerValue(1.0, refMean, mask);
            } else {
                const double pw = top.exponent + 1.0;
                const WeightedMean reference =
                    top.entireProfile == 0 ? FromVelocity(r.middle) : refMean;
                const double lower = top.entireProfile == 0 ? H : G - refMean.weight;
                const double L = std::pow(G, pw) - std::pow(lower, pw);
                const double M = G - lower;
                double factor = 0.0;
                if (L > 0.0) {
                    if (Ib > 0.0) {
                        const double P = r.topOfMeasured - Ib;
                        factor = std::pow(P, pw) / L / P * M;
                    } else {
                        factor = (std::pow(De, pw) - std::pow(G, pw)) / L / (De - G) * M;
                    }
                }
                r.top = LayerValue(factor, reference, mask);
            }
        }

        // Bottom layer.
        const LayerFit bottom = BottomFit(e);
        {
            const int count = bottom.entireProfile == 0 ? n : std::clamp(bottom.numCells, 0, n);
            MeanBuilder ref;
            for (int l = n - count; l < n; ++l) {
                const int row = first + l;
                if (RowValid(cells, row))
                    ref.Add(cells.x.v[row], cells.y.v[row], W);
            }
            if (accepted && (bottom.entireProfile == 0 || bottom.numCells > n))
                ref.Add(cells.x.v[0], cells.y.v[0], g.Js);
            const WeightedMean refMean = ref.Get();
            if (bottom.fitType == 0) {
                r.bottom = LayerValue(1.0, refMean, mask);
            } else {
                const double pw = bottom.exponent + 1.0;
                const WeightedMean reference =
                    bottom.entireProfile == 0 ? FromVelocity(r.middle) : refMean;
                const double upper = bottom.entireProfile == 0 ? G : H + refMean.weight;
                const double L = std::pow(upper, pw) - std::pow(H, pw);
                double factor = 0.0;
                if (L > 0.0)
                    factor = std::pow(H, pw) / L / H * (upper - H);
                r.bottom = LayerValue(factor, reference, mask);
            }
        }

        // Depth-averaged velocity.
        if (De <= 0.0 || r.top.x == kMissingValue || r.bottom.x == kMissingValue) {
            r.mean = {kMissingValue, kMissingValue, 0};
        } else {
            r.mean.x = ((G - H) * r.middle.x + (De - G) * r.top.x + H * r.bottom.x) / De;
            r.mean.y = ((G - H) * r.middle.y + (De - G) * r.top.y + H * r.bottom.y) / De;
            r.mean.mask = mask;
        }
    } else {
        // No depth: the record stays zero and the mean cannot be formed.
        r.mean = {kMissingValue, kMissingValue, 0};
    }
    return r;
}

StationSpeeds DeriveStationSpeeds(const StationVelocityRecord& r, double azimuth) {
    StationSpeeds s;
    auto normal = [azimuth](const Velocity2& v) {
        // A masked layer contributes 0 rather than a projection of the missing-value marker.
        if (v.mask == 0)
            return 0.0;
        const SpeedAndDirection sd = SpeedDirection(v.x, v.y);
        return NormalComponent(sd.speed, sd.direction, azimuth);
    };
    s.corrTop = normal(r.top);
    s.corrMiddle = normal(r.middle);
    s.corrBottom = normal(r.bottom);
    s.corrMean = normal(r.mean);
    const SpeedAndDirection mean = SpeedDirection(r.mean.x, r.mean.y);
    s.meanSpeed = mean.speed;
    s.meanDirection = mean.direction;
    // Turning the azimuth by 90 degrees gives the component at right angles to corrMean.
    s.corrMeanAlong =
        r.mean.mask == 0 ? 0.0 : NormalComponent(mean.speed, mean.direction, azimuth + 90.0);
    s.mask = r.mean.mask;
    return s;
}

}  // namespace tarvik
