#pragma once
// Discharge uncertainty: the ISO 748 method and the interpolated-variance method. Results are
// fractions (0.05 meaning 5 %).
#include <span>

#include "components/collection.h"

namespace tarvik {

struct UncertaintyResult {
    double velAcc = 0.0;
    double depth = 0.0;
    double vel = 0.0;
    double method = 0.0;    // ISO only
    double stations = 0.0;  // ISO only
    double width = 0.0;
    double total = 0.0;
};

// The random velocity uncertainty of one station (relative to |v|). m profiles; the
// shallow-water row's velocity of beams 1 and 2 in each profile (missing counted as 32767);
// the station cells' "StdDev" of beams 1 and 2 over their first nv regular rows.
double RandomVelocityUncertainty(double v, int m, int nv, int ns, std::span<const double> swBeam1,
                                 std::span<const double> swBeam2, std::span<const double> stdDev1,
                                 std::span<const double> stdDev2);

// The velocity-distribution uncertainty for k measured points.
double VelocityDistributionUncertainty(int k);

struct IsoStation {
    double discharge = 0.0;
    double waterDepth = 0.0;
    double totalValidCells = 0.0;
    double randomVelocity = 0.0;  // ue
};
UncertaintyResult IsoUncertainty(std::span<const IsoStation> stations);

struct VarianceStation {
    double discharge = 0.0;
    double location = 0.0;
    double depth = 0.0;    // the flowing depth: below the ice, when there is ice
    double speed = 0.0;    // "CorrMeanSpeed"
    bool hasSpeed = true;  // false for a station whose mean velocity could not be formed
};
// A station without a speed is neither interpolated nor a neighbour in the speed scatter; the
// next stations with a speed on either side stand in for it.
UncertaintyResult InterpolatedVarianceUncertainty(std::span<const VarianceStation> stations);

// Creates or opens the nodes "UncertaintyISO" and "UncertaintyNN" and writes the items.
void WriteUncertainty(Collection& target, const UncertaintyResult& iso,
                      const UncertaintyResult& nn);

}  // namespace tarvik
