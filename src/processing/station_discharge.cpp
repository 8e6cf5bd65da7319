/*
 * Divides the section into strips around the stations and turns layer heights, layer velocities
 * and strip widths into discharges. ComputeStationDischarges makes two passes: the first treats
 * each station as a vertical and keeps its width and ice bottom, the second replaces the results
 * of edge stations using a neighbour's mean velocity. Percentages are masked out when there is no
 * rated discharge.
 */
#include "processing/station_discharge.h"

#include <algorithm>
#include <cmath>

#include "processing/processing_params.h"

namespace tarvik {

namespace {
MaskedValue Valid(double v) {
    return {v, kMaskValid};
}
}  // namespace

// Each boundary lies halfway to the neighbour: for L 10 between 8 and 14 the strip runs from 9 to
// 12. A station lacking one neighbour mirrors the gap on its other side, so without prev the strip
// is 8 to 12. An edge entry is not mirrored and its strip stops at L, here 10 to 12.
Strip StripBoundaries(double L, bool isEdge, std::optional<double> prev,
                      std::optional<double> next) {
    double p = prev.value_or(L);
    double n = next.value_or(L);
    if (!prev && next && !isEdge)
        p = L - (n - L);
    if (!next && !isEdge)
        n = L + (L - p);
    return {(p + L) / 2.0, (n + L) / 2.0};
}

std::vector<StationDischarge> ComputeStationDischarges(std::span<const StationDischargeInput> in,
                                                       double rated) {
    const std::size_t count = in.size();
    std::vector<StationDischarge> out(count);
    std::vector<double> widths(count);
    std::vector<double> iceBottoms(count);
    for (std::size_t j = 0; j < count; ++j) {
        const StationDischargeInput& s = in[j];
        StationDischarge& q = out[j];
        const double W = std::fabs(s.stripEnd - s.stripStart);
        widths[j] = W;
        // The flow starts below the deeper of ice and slush; the zero keeps negative depths from
        // lifting its top above the surface.
        const double g = s.surfaceType > 0.0 ? std::max({0.0, s.iceDepth, s.slushDepth}) : 0.0;
        iceBottoms[j] = g;
        const double ht = s.topOfMeasured - g;
        const double hm = s.bottomOfMeasured - s.topOfMeasured;
        const double hb = s.waterDepth - s.bottomOfMeasured;
        q.area = Valid((ht + hm + hb) * W);
        q.top = Valid(ht * s.corrTop * W);
        q.middle = Valid(hm * s.corrMiddle * W);
        q.bottom = Valid(hb * s.corrBottom * W);
        q.total = Valid(q.top.value + q.middle.value + q.bottom.value);
        if (rated == 0.0) {
            q.percent = {};
            q.flowOnWidth = {};
        } else {
            q.percent = Valid(q.total.value * 100.0 / rated);
            q.flowOnWidth = W == 0.0 ? MaskedValue{} : Valid(q.total.value / W);
        }
    }

    for (std::size_t j = 0; j < count; ++j) {
        StationDischarge& q = out[j];
        const double W = widths[j];
        if (!in[j].isEdge) {
            q.percent = rated == 0.0 ? MaskedValue{0.0, 0} : Valid(q.total.value * 100.0 / rated);
            continue;
        }
        double depth = 0.0;
        double v = 0.0;
        if (count > 1 || j > 0) {
            // The ends of the list count as edges, so a false flag guarantees that the neighbour
            // on that side exists and is a vertical, which keeps the index below in range.
            const bool left = j == 0 || in[j - 1].isEdge;
            const bool right = j == count - 1 || in[j + 1].isEdge;
            // Only the water below the ice flows, as at the verticals; ice resting on the
            // bank leaves no flowing depth.
            depth = std::max(0.0, in[j].waterDepth - iceBottoms[j]);
            if (left && right) {
                v = 0.0;
            } else if (left) {
                v = in[j + 1].corrMean;
            } else {
                v = in[j - 1].corrMean;
            }
        }
        q.area = Valid(W * depth);
        q.top = q.middle = q.bottom = Valid(0.0);
        q.total = Valid(v * depth * W);
        q.flowOnWidth = W == 0.0 ? MaskedValue{0.0, 0} : Valid(q.total.value / W);
        q.percent =
            rated == 0.0 ? MaskedValue{0.0, 0} : Valid(std::fabs(q.total.value * 100.0 / rated));
    }
    return out;
}

}  // namespace tarvik
