#pragma once
// Mid-section discharge: strip boundaries of every profile, station discharges by layer, edge
// stations carrying their neighbour's velocity, percent of the rated discharge, flow per width.
#include <optional>
#include <span>
#include <vector>

#include "processing/column_ref.h"

namespace tarvik {

struct Strip {
    double start = 0.0;
    double end = 0.0;
};

// The strip of a profile at location L. prev and next are the locations of the neighbouring
// stations (none for the first, respectively the last station).
Strip StripBoundaries(double L, bool isEdge, std::optional<double> prev,
                      std::optional<double> next);

struct StationDischargeInput {
    bool isEdge = false;
    double waterDepth = 0.0;
    double iceDepth = 0.0;
    double slushDepth = 0.0;
    double surfaceType = 0.0;
    double stripStart = 0.0;
    double stripEnd = 0.0;
    double topOfMeasured = 0.0;
    double bottomOfMeasured = 0.0;
    double corrTop = 0.0;
    double corrMiddle = 0.0;
    double corrBottom = 0.0;
    double corrMean = 0.0;
};

struct StationDischarge {
    MaskedValue area;
    MaskedValue top;
    MaskedValue middle;
    MaskedValue bottom;
    MaskedValue total;
    MaskedValue percent;
    MaskedValue flowOnWidth;
};

// Discharges of all stations, in station order. rated is the rated discharge (0 when none).
std::vector<StationDischarge> ComputeStationDischarges(std::span<const StationDischargeInput> in,
                                                       double rated);

}  // namespace tarvik
