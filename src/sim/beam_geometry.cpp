/*
 * Builds the integer beam-to-XYZ matrix for a beam count and converts XYZ velocities back to beam
 * velocities. For three beams both functions go through Inverse, and the second starts from the
 * rounded integers of the first, so the two stay consistent; other counts pass components straight
 * through.
 */
#include "sim/beam_geometry.h"

#include <cmath>
#include <numbers>

namespace tarvik::sim {

namespace {

using M3 = std::array<std::array<double, 3>, 3>;

M3 Inverse(const M3& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    M3 r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The cyclic indices give each cofactor its sign, and taking rows from j and columns
            // from i transposes it. The matrix must not be singular, since det is a divisor.
            const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
            r[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
        }
    }
    return r;
}

}  // namespace

std::array<int, 16> XformMatrix(int beams) {
    std::array<int, 16> x{};
    if (beams != 3) {
        const int n = beams < 1 ? 1 : (beams > 4 ? 4 : beams);
        for (int i = 0; i < n; ++i)
            x[static_cast<std::size_t>(i * n + i)] = 1024;
        return x;
    }
    const double slant = kSlantTenths * 0.1 * std::numbers::pi / 180.0;
    M3 beam{};  // rows: unit vectors along the beams, pointing down into the water
    for (int i = 0; i < 3; ++i) {
        const double az = i * 2.0 * std::numbers::pi / 3.0;
        beam[i] = {std::sin(slant) * std::cos(az), std::sin(slant) * std::sin(az),
                   -std::cos(slant)};
    }
    // The first row comes out as 1615, -808, -808 and each entry of the last as -377.
    const M3 inv = Inverse(beam);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            x[static_cast<std::size_t>(i * 3 + j)] =
                static_cast<int>(std::lround(inv[i][j] * 1024));
    }
    return x;
}

std::array<double, 4> XyzToBeam(const std::array<int, 16>& xform, int beams,
                                const std::array<double, 3>& xyz) {
    std::array<double, 4> out{};
    if (beams != 3) {
        for (int i = 0; i < beams && i < 3; ++i)
            out[static_cast<std::size_t>(i)] = xyz[static_cast<std::size_t>(i)];
        return out;
    }
    // Inverting the rounded entries, not the ideal angles, lets the stored matrix reproduce xyz;
    // the fourth output stays 0.
    M3 m{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = xform[static_cast<std::size_t>(i * 3 + j)] / 1024.0;
    }
    const M3 inv = Inverse(m);
    for (int i = 0; i < 3; ++i) {
        out[static_cast<std::size_t>(i)] =
            inv[i][0] * xyz[0] + inv[i][1] * xyz[1] + inv[i][2] * xyz[2];
    }
    return out;
}

}  // namespace tarvik::sim
