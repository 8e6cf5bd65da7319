/*
 * Answers what the water does at a distance x across the section and a depth below the surface.
 * The constructor checks the description and works out the ice factor once; after that the object
 * does not change and its methods only read it. Depth and MeanVelocity interpolate the two point
 * lists, TopOfFlow and FlowingDepth cut off the ice or slush, and NormalVelocity spreads the mean
 * velocity over what remains. TrueDischarge integrates the same depth and mean velocity, so it
 * matches the profile that the velocities are taken from.
 */
#include "sim/river_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tarvik::sim {

namespace {

// Strictly increasing distances are what Interpolate relies on: its search needs sorted points,
// and two equal distances would make it divide by zero.
void CheckPoints(const std::vector<std::pair<double, double>>& points, const char* what) {
    if (points.empty())
        throw std::invalid_argument(std::string(what) + " has no points");
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].first) || !std::isfinite(points[i].second)) {
            throw std::invalid_argument(std::string(what) + " has a value that is not a number");
        }
        if (i > 0 && points[i].first <= points[i - 1].first) {
            throw std::invalid_argument(std::string(what) +
                                        " distances must increase from point to point");
        }
    }
}

}  // namespace

RiverModel::RiverModel(RiverDescription description) : d_(std::move(description)) {
    CheckPoints(d_.bed, "bed");
    CheckPoints(d_.velocity, "velocity");
    if (d_.bed.size() < 2)
        throw std::invalid_argument("bed needs at least two points");
    for (const auto& p : d_.bed) {
        if (p.second < 0.0)
            throw std::invalid_argument("bed depths must not be negative");
    }
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(d_.exponent > 0.0) || d_.exponent > 2.0) {
        throw std::invalid_argument("exponent must lie in (0, 2]");
    }
    // Speed divides by the cosine of this angle, which nears zero at 90 degrees; at 89 the factor
    // is already about 57.
    if (!(std::fabs(d_.flow_angle) < 89.0)) {
        throw std::invalid_argument("flowAngle must lie between -89 and 89 degrees");
    }
    if (d_.ice_depth < 0.0 || d_.slush_depth < 0.0 || d_.ice_thickness < 0.0) {
        throw std::invalid_argument("ice depths must not be negative");
    }
    const double e = d_.exponent;
    // 1 / B(e+1, e+1) written with gamma functions, through logarithms. For e = 1 it is 3! / (1! *
    // 1!) = 6, and 6 t (1 - t) does average 1 over the depth.
    ice_factor_ = std::exp(std::lgamma(2.0 * e + 2.0) - 2.0 * std::lgamma(e + 1.0));
}

double RiverModel::Interpolate(const std::vector<std::pair<double, double>>& points, double x) {
    if (x <= points.front().first)
        return points.front().second;
    if (x >= points.back().first)
        return points.back().second;
    // x lies strictly between the first and last point here, so the point found has one before it.
    // In the demo bed x = 3 falls between (1, 0.6) and (5, 1.8): t = 0.5, depth 1.2.
    const auto it = std::upper_bound(points.begin(), points.end(), x,
                                     [](double v, const auto& p) { return v < p.first; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    const double t = (x - a.first) / (b.first - a.first);
    return a.second + t * (b.second - a.second);
}

double RiverModel::Depth(double x) const {
    // Interpolate would hold the bank's depth outside the section, where there is no water.
    if (x < Start() || x > End())
        return 0.0;
    return Interpolate(d_.bed, x);
}

double RiverModel::MeanVelocity(double x) const {
    return Interpolate(d_.velocity, x);
}

double RiverModel::TopOfFlow(double x) const {
    // Limited to the bed so that FlowingDepth cannot go negative: slush to 0.5 m over a bed at 0.4
    // m gives 0.4, and no flow.
    return std::min(std::max(d_.ice_depth, d_.slush_depth), Depth(x));
}

double RiverModel::FlowingDepth(double x) const {
    return Depth(x) - TopOfFlow(x);
}

double RiverModel::NormalVelocity(double x, double depth_below_surface) const {
    const double depth = Depth(x);
    const double flowing = FlowingDepth(x);
    const double z = depth - depth_below_surface;  // height above the bed
    // Bed and top of the flow count as outside, so even open water gives 0 exactly at the surface.
    // The test also keeps the division below away from zero.
    if (flowing <= 0.0 || z <= 0.0 || z >= flowing)
        return 0.0;
    const double e = d_.exponent;
    const double t = z / flowing;
    const double v = MeanVelocity(x);
    // t^e averages 1 / (1 + e) over the depth, so the factor 1 + e restores the mean velocity.
    if (!UnderIce())
        return v * (1.0 + e) * std::pow(t, e);
    return v * ice_factor_ * std::pow(t, e) * std::pow(1.0 - t, e);
}

double RiverModel::Speed(double x, double depth_below_surface) const {
    return NormalVelocity(x, depth_below_surface) /
           std::cos(d_.flow_angle * std::numbers::pi / 180.0);
}

double RiverModel::FlowBearing() const {
    // At flow angle 0 the water moves 90 degrees to the left of the section's direction: azimuth
    // 90 gives 0 (north), azimuth 30 gives -60, returned as 300.
    double b = std::fmod(d_.azimuth - 90.0 + d_.flow_angle, 360.0);
    return b < 0.0 ? b + 360.0 : b;
}

double RiverModel::TrueDischarge() const {
    // Break the section where either factor bends or where the bed crosses the top of the flow;
    // in between, V(x) * De(x) is a quadratic, which Simpson's rule integrates exactly.
    std::vector<double> xs;
    for (const auto& p : d_.bed)
        xs.push_back(p.first);
    for (const auto& p : d_.velocity) {
        if (p.first > Start() && p.first < End())
            xs.push_back(p.first);
    }
    const double top = std::max(d_.ice_depth, d_.slush_depth);
    if (top > 0.0) {
        for (std::size_t i = 1; i < d_.bed.size(); ++i) {
            const auto& a = d_.bed[i - 1];
            const auto& b = d_.bed[i];
            // Only a true crossing inside a piece needs a new break; a bed point lying exactly at
            // the top is in the list already. With the top at 0.5, a bed from (2, 0.2) to (4, 0.6)
            // crosses at 3.5.
            if ((a.second - top) * (b.second - top) < 0.0) {
                xs.push_back(a.first +
                             (top - a.second) / (b.second - a.second) * (b.first - a.first));
            }
        }
    }
    std::sort(xs.begin(), xs.end());
    // Bed and velocity points often share a distance; unique removes only neighbours, so the sort
    // must come first.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    long double q = 0.0L;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const double a = xs[i - 1];
        const double b = xs[i];
        const double m = 0.5 * (a + b);
        // Inside the piece, evaluate the linear parts from their own ends (Depth at the piece's
        // ends is exact; interpolation at the middle is linear too).
        const auto f = [&](double x) {
            return static_cast<long double>(MeanVelocity(x)) * FlowingDepth(x);
        };
        q += (b - a) / 6.0L * (f(a) + 4.0L * f(m) + f(b));
    }
    return static_cast<double>(q);
}

}  // namespace tarvik::sim
