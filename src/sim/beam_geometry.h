#pragma once
// The simulated instrument's beams: three beams 120 degrees apart, slanted 25 degrees from the
// vertical. The stored coordinate matrix turns beam velocities into XYZ (scaled by 1024); the
// simulator turns XYZ into beam velocities with the exact inverse of the stored matrix.
#include <array>

namespace tarvik::sim {

constexpr int kSlantTenths = 250;

// 16 values, row by row in the first N x N: beam to XYZ times 1024 (identity for N != 3).
std::array<int, 16> XformMatrix(int beams);

// Beam velocities from an XYZ velocity, consistent with the stored matrix.
std::array<double, 4> XyzToBeam(const std::array<int, 16>& xform, int beams,
                                const std::array<double, 3>& xyz);

}  // namespace tarvik::sim
