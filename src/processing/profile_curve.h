#pragma once
// The extrapolated profile of one station for the profile graph: top, middle and bottom layer
// curves as (depth below the surface, normal velocity) points.
#include <utility>
#include <vector>

#include "processing/processing_params.h"

namespace tarvik {

// The station row values the curve is drawn from.
struct ProfileCurveInputs {
    double waterDepth = 0.0;
    double iceDepth = 0.0;
    double slushDepth = 0.0;
    double surfaceType = 0.0;
    double sensorDepth = 0.0;
    double validCells = 0.0;
    double validSwCells = 0.0;
    double corrTopSpeed = 0.0;
    double corrBottomSpeed = 0.0;
};

struct ProfileCurves {
    std::vector<std::pair<double, double>> top;
    std::vector<std::pair<double, double>> middle;
    std::vector<std::pair<double, double>> bottom;
};

ProfileCurves MakeProfileCurves(const ProfileCurveInputs& in, const ProcessingParams& p,
                                const CellGeometry& g, int points, double velocityFactor,
                                double depthFactor);

}  // namespace tarvik
