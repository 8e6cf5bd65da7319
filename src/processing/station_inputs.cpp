/*
 * Converts the station values to and from a fixed byte record. The two helpers take doubles apart
 * and rebuild them by shifting, so the record does not depend on the host's byte order. WriteTo
 * and ReadFrom must list the fields in the same order, because the order sets the offsets:
 * velCorrFactor, at index 6, lies at byte 48.
 */
#include "processing/station_inputs.h"

#include <bit>
#include <cstring>

namespace tarvik {

namespace {

void PutDouble(std::uint8_t* p, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

double GetDouble(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    // The byte is widened before the shift because it would otherwise promote to int, too narrow
    // for shifts up to 56.
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

}  // namespace

void StationInputs::WriteTo(std::uint8_t* out) const {
    const double values[10] = {profileLocation, userWaterDepth, iceDepth,      iceThickness,
                               slushDepth,      sensorDepth,    velCorrFactor, surfaceType,
                               gageHeight1,     gageHeight2};
    for (int i = 0; i < 10; ++i)
        PutDouble(out + 8 * i, values[i]);
    const auto edge = static_cast<std::uint32_t>(isEdge);
    for (int i = 0; i < 4; ++i)
        out[80 + i] = static_cast<std::uint8_t>(edge >> (8 * i));
    // Keeps stale buffer contents out of the record; ReadFrom ignores these bytes.
    std::memset(out + 84, 0, 4);
}

StationInputs StationInputs::ReadFrom(const std::uint8_t* in) {
    StationInputs s;
    double* fields[10] = {&s.profileLocation, &s.userWaterDepth, &s.iceDepth,      &s.iceThickness,
                          &s.slushDepth,      &s.sensorDepth,    &s.velCorrFactor, &s.surfaceType,
                          &s.gageHeight1,     &s.gageHeight2};
    for (int i = 0; i < 10; ++i)
        *fields[i] = GetDouble(in + 8 * i);
    std::uint32_t edge = 0;
    for (int i = 0; i < 4; ++i)
        edge |= static_cast<std::uint32_t>(in[80 + i]) << (8 * i);
    s.isEdge = static_cast<std::int32_t>(edge);
    return s;
}

}  // namespace tarvik
