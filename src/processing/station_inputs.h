#pragma once
// The station panel's current values, copied into every sample (88 bytes at sample offset 232).
#include <cstdint>

namespace tarvik {

struct StationInputs {
    double profileLocation = 0.0;  // m
    double userWaterDepth = 0.0;   // m; 0 means not given
    double iceDepth = 0.0;         // m
    double iceThickness = 0.0;     // m
    double slushDepth = 0.0;       // m
    double sensorDepth = 0.0;      // m
    double velCorrFactor = 1.0;
    double surfaceType = 0.0;  // 0 open water, 1 ice only, 2 ice and slush
    double gageHeight1 = 0.0;  // m
    double gageHeight2 = 0.0;  // m
    std::int32_t isEdge = 0;   // non-zero for an edge entry

    static constexpr std::size_t kBytes = 88;
    // Little-endian layout: ten doubles, the 32-bit edge flag, four reserved bytes.
    void WriteTo(std::uint8_t* out) const;
    static StationInputs ReadFrom(const std::uint8_t* in);

    bool operator==(const StationInputs&) const = default;
};

}  // namespace tarvik
