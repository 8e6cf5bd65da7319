#pragma once
// A received record as the data document keeps it: the 320-byte sample layout (rearranged
// header, optional blocks at fixed places, station inputs) and the per-beam cell arrays; and
// its conversion into a raw profile row and a raw cell table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fields/column_table.h"
#include "instrument/record_configuration.h"
#include "processing/station_inputs.h"

namespace tarvik {

// Offsets in the 320-byte sample.
namespace sample_layout {
inline constexpr std::size_t kSize = 320;
inline constexpr std::size_t kHeaderSize = 82;
inline constexpr std::size_t kDate = 20;  // 16-bit year, day, month
inline constexpr std::size_t kTime = 24;  // minute, hour, -, second
inline constexpr std::size_t kHeading = 42;
inline constexpr std::size_t kPitch = 44;
inline constexpr std::size_t kRoll = 46;
inline constexpr std::size_t kTemperature = 48;
inline constexpr std::size_t kPressure = 50;
inline constexpr std::size_t kNoise = 70;
inline constexpr std::size_t kVoltage = 77;
inline constexpr std::size_t kShallowWater = 84;
inline constexpr std::size_t kSwVelocity = 108;
inline constexpr std::size_t kSwQuality = 116;
inline constexpr std::size_t kBottomTrack = 120;
inline constexpr std::size_t kBtStatus = 121;
inline constexpr std::size_t kBtDepth = 122;
inline constexpr std::size_t kBtVelocity = 130;
inline constexpr std::size_t kSensor = 140;
inline constexpr std::size_t kPosition = 160;
inline constexpr std::size_t kExternal = 208;
inline constexpr std::size_t kStationInputs = 232;
}  // namespace sample_layout

struct ProfileSample {
    std::array<std::uint8_t, sample_layout::kSize> bytes{};
    int beams = 0;
    int cells = 0;
    std::vector<std::int16_t> velocity;   // beam-major: [beam * cells + cell], mm/s
    std::vector<std::uint8_t> stdError;   // mm/s
    std::vector<std::uint8_t> amplitude;  // counts
    bool hasCells = false;                // false for an edge entry: its cells stay missing

    StationInputs Inputs() const;
    void SetInputs(const StationInputs& inputs);
};

// The instrument header moved into the sample header (82 bytes).
void RearrangeHeader(const std::uint8_t* record, bool pulseCoherent, std::uint8_t* sample);

// Fills a sample from a record already checked for this configuration (RecordSize bytes,
// status word already set).
ProfileSample DecodeRecord(const std::uint8_t* record, const RecordConfiguration& config);

// Writes the sample into row `row` of the raw profile table and into the raw cell table;
// columns the tables do not have are skipped. stationNumber is the station index + 1.
void ConvertSample(const ProfileSample& sample, const RecordConfiguration& config, int row,
                   int stationNumber, CColumnTable& profiles, CColumnTable& cells);

}  // namespace tarvik
