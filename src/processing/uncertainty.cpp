/*
 * Estimates the relative uncertainty of a discharge in two independent ways and stores both
 * results. The ISO path combines per-station terms, one of which is the random velocity
 * uncertainty passed in with each station; the other path derives its scatter from how well
 * neighbouring stations predict each other. Both weight a station's squared relative terms by its
 * squared discharge and divide by the squared total, so large stations dominate. The first and
 * last stations count in the total discharge but add no variance.
 */
#include "processing/uncertainty.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// Standard error of the mean of the first m values; x must hold at least m. Dividing the
// population deviation by sqrt(m - 1) equals the sample deviation over sqrt(m): for 1 and 3 the
// deviation is 1 and so is the result. A single value gives 0, and its branch avoids a division by
// zero.
double StandardError(std::span<const double> x, int m) {
    if (m <= 0)
        return 0.0;
    double mean = 0.0;
    for (int i = 0; i < m; ++i)
        mean += x[static_cast<std::size_t>(i)];
    mean /= m;
    double ss = 0.0;
    for (int i = 0; i < m; ++i) {
        const double d = x[static_cast<std::size_t>(i)] - mean;
        ss += d * d;
    }
    const double sd = std::sqrt(ss / m);
    return m > 1 ? sd / std::sqrt(m - 1.0) : sd;
}

}  // namespace

double RandomVelocityUncertainty(double v, int m, int nv, int ns, std::span<const double> swBeam1,
                                 std::span<const double> swBeam2, std::span<const double> stdDev1,
                                 std::span<const double> stdDev2) {
    if (v == 0.0)
        return 0.0;
    double sum = 0.0;
    if (ns != 0) {
        // The profile count is clamped to the shorter beam, so StandardError cannot read past
        // either span.
        const int mm = std::min<int>(m, static_cast<int>(std::min(swBeam1.size(), swBeam2.size())));
        sum += (StandardError(swBeam1, mm) + StandardError(swBeam2, mm)) / 2.0;
    }
    if (nv >= 1 && m > 0) {
        const std::size_t rows =
            std::min({static_cast<std::size_t>(nv), stdDev1.size(), stdDev2.size()});
        for (std::size_t r = 0; r < rows; ++r)
            sum += ((stdDev1[r] + stdDev2[r]) / 2.0) / std::sqrt(static_cast<double>(m));
    }
    if (ns + nv == 0)
        return 0.0;
    return sum / (ns + nv) / std::fabs(v);
}

double VelocityDistributionUncertainty(int k) {
    if (k == 0 || k == 1)
        return 0.075;
    if (k == 2)
        return 0.035;
    if (k == 3)
        return 0.03;
    if (k == 4)
        return 0.027;
    // Falls linearly from 0.025 at 5 points to 0.009 at 9.
    if (k >= 5 && k <= 9)
        return 0.025 - (k - 5) * 0.004;
    return 0.005;
}

UncertaintyResult IsoUncertainty(std::span<const IsoStation> stations) {
    const int n = static_cast<int>(stations.size());
    double Q = 0.0;
    for (const IsoStation& s : stations)
        Q += s.discharge;
    double width = 0.0, depth = 0.0, method = 0.0, velocity = 0.0, total = 0.0;
    int interior = 0;
    for (int j = 1; j < n - 1; ++j) {
        const IsoStation& s = stations[static_cast<std::size_t>(j)];
        ++interior;
        const double ud = s.waterDepth > 0.3 ? 0.005 : 0.015;
        // The small offset keeps a count stored as 2.9999 from being truncated to 2.
        const int k = static_cast<int>(s.totalValidCells + 0.01);
        const double up = VelocityDistributionUncertainty(k);
        const double ue = s.randomVelocity;
        const double q2 = s.discharge * s.discharge;
        width += q2 * 0.005 * 0.005;
        depth += q2 * ud * ud;
        method += q2 * up * up;
        // The velocity term is divided by k, so a station without valid cells adds nothing to the
        // velocity and total sums.
        if (k > 0) {
            velocity += q2 * ue * ue / k;
            total += q2 * (ue * ue / k + ud * ud + up * up);
        }
    }
    UncertaintyResult r;
    if (Q == 0.0)
        return r;
    const double Q2 = Q * Q;
    r.width = std::sqrt(width / Q2);
    r.depth = std::sqrt(depth / Q2);
    r.method = std::sqrt(method / Q2);
    r.vel = std::sqrt(velocity / Q2);
    // The guard keeps zero from being raised to a negative power. With 20 interior stations the
    // term is about 0.023.
    const float um = interior < 1 ? 0.0f : 0.32f * std::pow(static_cast<float>(interior), -0.88f);
    r.stations = um;
    // 0.0001 is the square of the 0.01 reported as velAcc.
    r.total = std::sqrt(r.stations * r.stations + 0.0001 + total / Q2);
    r.velAcc = 0.01;
    return r;
}

// Predicts each station's depth and speed linearly from its neighbours and treats the misfit as
// measurement scatter. That common scatter is then made relative to each station's own depth and
// speed.
UncertaintyResult InterpolatedVarianceUncertainty(std::span<const VarianceStation> stations) {
    const int n = static_cast<int>(stations.size());
    auto at = [&](int j) -> const VarianceStation& {
        return stations[static_cast<std::size_t>(j)];
    };
    // Interpolation at b between (b0, x0) and (b1, x1); x itself when b0 = b1.
    auto interpolate = [](double b, double b0, double x0, double b1, double x1, double x) {
        // Between 1 at location 2 and 2 at location 6, location 3 gives (2 * 1 + 1 * 3) / 4 =
        // 1.25. Coinciding neighbours return x itself, so the misfit is 0 instead of a division by
        // zero.
        return b1 != b0 ? (x1 * (b - b0) + x0 * (b1 - b)) / (b1 - b0) : x;
    };
    double Ed = 0.0, Ev = 0.0;
    int speedTerms = 0;
    if (n > 4) {
        // These bounds keep both neighbours interior too, so the end stations never serve for
        // interpolation.
        for (int j = 2; j <= n - 3; ++j) {
            const double b0 = at(j - 1).location, b = at(j).location, b1 = at(j + 1).location;
            const double dStar =
                interpolate(b, b0, at(j - 1).depth, b1, at(j + 1).depth, at(j).depth);
            Ed += (at(j).depth - dStar) * (at(j).depth - dStar);
            if (!at(j).hasSpeed)
                continue;
            // The nearest stations with a speed among the interior ones.
            int left = j - 1;
            while (left >= 1 && !at(left).hasSpeed)
                --left;
            int right = j + 1;
            while (right <= n - 2 && !at(right).hasSpeed)
                ++right;
            // Without a speed on both sides there is nothing to interpolate between, and the
            // station is left out of the speed scatter.
            if (left < 1 || right > n - 2)
                continue;
            const double vStar = interpolate(b, at(left).location, at(left).speed,
                                             at(right).location, at(right).speed, at(j).speed);
            Ev += (at(j).speed - vStar) * (at(j).speed - vStar);
            ++speedTerms;
        }
    }
    double sd = 0.0, sv = 0.0;
    // The loop above adds n - 4 depth terms, and at least two are required, as for the speeds. The
    // factor 2/3 undoes the neighbours' own scatter: at even spacing the misfit has 1 + 1/4 + 1/4
    // = 1.5 times the variance of one station.
    if (n > 5)
        sd = std::sqrt((2.0 / 3.0) / (n - 4) * Ed);
    if (speedTerms > 1)
        sv = std::sqrt((2.0 / 3.0) / speedTerms * Ev);
    double Q = 0.0;
    for (const VarianceStation& s : stations)
        Q += s.discharge;
    double width = 0.0, depth = 0.0, velocity = 0.0, total = 0.0;
    for (int j = 1; j < n - 1; ++j) {
        const VarianceStation& s = at(j);
        const double rd = s.depth > 0.0 ? sd / s.depth : 0.0;
        const double rv = s.hasSpeed && s.speed != 0.0 ? sv / s.speed : 0.0;
        const double q2 = s.discharge * s.discharge;
        width += q2 * 0.005 * 0.005;
        depth += q2 * rd * rd;
        velocity += q2 * rv * rv;
        total += q2 * (rd * rd + rv * rv);
    }
    UncertaintyResult r;
    if (Q == 0.0)
        return r;
    const double Q2 = Q * Q;
    r.width = std::sqrt(width / Q2);
    r.depth = std::sqrt(depth / Q2);
    r.vel = std::sqrt(velocity / Q2);
    r.total = std::sqrt(total / Q2 + 0.0001);
    r.velAcc = 0.01;
    return r;
}

void WriteUncertainty(Collection& target, const UncertaintyResult& iso,
                      const UncertaintyResult& nn) {
    CollectionPtr a = target.CreateNode("UncertaintyISO");
    a->SetItem("Uncert-VelAcc", Variant(iso.velAcc));
    a->SetItem("Uncert-Depth", Variant(iso.depth));
    a->SetItem("Uncert-Vel", Variant(iso.vel));
    a->SetItem("Uncert-Method", Variant(iso.method));
    a->SetItem("Uncert-Stations", Variant(iso.stations));
    a->SetItem("Uncert-Width", Variant(iso.width));
    a->SetItem("Uncert-Total", Variant(iso.total));
    // This method leaves method and stations at zero, so neither is written here.
    CollectionPtr b = target.CreateNode("UncertaintyNN");
    b->SetItem("Uncert-VelAcc", Variant(nn.velAcc));
    b->SetItem("Uncert-Depth", Variant(nn.depth));
    b->SetItem("Uncert-Vel", Variant(nn.vel));
    b->SetItem("Uncert-Width", Variant(nn.width));
    b->SetItem("Uncert-Total", Variant(nn.total));
}

}  // namespace tarvik
