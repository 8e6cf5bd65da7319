#pragma once
// The composite normalized profile of a measurement: every vertical's measured cells as speed
// over the vertical's measured mean speed against height above the bed over the flowing depth
// (0 at the bed, 1 at the surface or the ice underside), gathered in height bins with the
// median and the quartiles of each bin. Open water and ice cover have profiles of their own.
#include <array>
#include <vector>

namespace tarvik {

class COrvProcessedData;

inline constexpr int kNormalizedBins = 20;  // 5 % of the flowing depth each

struct ProfileBin {
    double zLow = 0.0;  // normalized heights of the bin's edges
    double zHigh = 0.0;
    double z = 0.0;       // mean normalized height of its cells
    double median = 0.0;  // normalized speeds
    double lower = 0.0;   // first quartile
    double upper = 0.0;   // third quartile
    int count = 0;
    bool valid = false;  // enough cells for its median to count
};

// The cells one vertical gives the composite, in its order from the top of the measured layer
// down.
struct NormalizedVertical {
    std::vector<double> z;
    std::vector<double> u;
};

struct CompositeProfile {
    bool underIce = false;
    std::vector<NormalizedVertical> verticals;
    std::array<ProfileBin, kNormalizedBins> bins{};
    int Cells() const;
    int ValidBins() const;
};

struct CompositeProfiles {
    CompositeProfile openWater;
    CompositeProfile underIce{true, {}, {}};
    int maxCells = 0;  // the setup's regular cells: the largest cell range a setting may take
};

// Verticals whose measured mean speed is below this (m/s) give no shape, only noise.
inline constexpr double kMinSpeedForProfileInMPerS = 0.05;

// The composite profiles of the processed measurement: the verticals (no edges) with a positive
// flowing depth and a measured mean of at least minSpeed, each with the regular cells the
// processing used ("ValidCells").
CompositeProfiles BuildCompositeProfiles(const COrvProcessedData& data,
                                         double minSpeed = kMinSpeedForProfileInMPerS);

// Fills the bins of a profile from its verticals: a bin counts when it holds at least 3 cells
// and at least a fifth of the median count of the bins that hold any.
void ComputeBins(CompositeProfile& profile);

}  // namespace tarvik
