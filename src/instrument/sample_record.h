#pragma once
// The instrument's real-time record: its fields, its byte layout for a configuration and the
// framing (lead byte 0xA5, 16-bit checksum at the end). The instrument simulator builds its
// records with EncodeSampleRecord; the data document reads them back in AppendSample.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/missing_value.h"
#include "instrument/record_configuration.h"

namespace tarvik {

inline constexpr std::uint8_t kRecordLeadByte = 0xA5;
inline constexpr std::uint16_t kChecksumSeed = 0xA596;

// Wire offsets of the blocks and of the header fields the program reads.
namespace record_layout {
inline constexpr std::size_t kHeaderSize = 80;
inline constexpr std::size_t kShallowWaterSize = 36;
inline constexpr std::size_t kBottomTrackSize = 18;
inline constexpr std::size_t kSensorSize = 16;
inline constexpr std::size_t kPositionSize = 48;
inline constexpr std::size_t kExternalSize = 8;

inline constexpr std::size_t kStatusWord = 14;  // 32-bit, replaced by 1 on receipt
inline constexpr std::size_t kYear = 18;        // 16-bit
inline constexpr std::size_t kDay = 20;
inline constexpr std::size_t kMonth = 21;
inline constexpr std::size_t kMinute = 22;
inline constexpr std::size_t kHour = 23;
inline constexpr std::size_t kSecond = 25;
inline constexpr std::size_t kScaledWord = 36;  // 16-bit, x10 in pulse-coherent mode
inline constexpr std::size_t kHeading = 40;     // signed 16-bit, 0.1 degree
inline constexpr std::size_t kPitch = 42;
inline constexpr std::size_t kRoll = 44;
inline constexpr std::size_t kTemperature = 46;   // signed 16-bit, 0.01 degree C
inline constexpr std::size_t kPressure = 48;      // unsigned 16-bit, counts
inline constexpr std::size_t kCoherentByte = 58;  // kept only in pulse-coherent mode
inline constexpr std::size_t kNoise = 68;         // one byte per beam, 0.1 count
inline constexpr std::size_t kVoltage = 75;       // 0.2 V

// Within the shallow-water block.
inline constexpr std::size_t kSwVelocity = 24;  // signed 16-bit per beam, mm/s
inline constexpr std::size_t kSwQuality = 32;   // one byte per beam
// Within the bottom-track block (firmware below 88 sends bytes 0 and 1 swapped).
inline constexpr std::size_t kBtStatus = 1;
inline constexpr std::size_t kBtDepth = 2;      // unsigned 16-bit per beam, cm
inline constexpr std::size_t kBtVelocity = 10;  // signed 16-bit per beam, mm/s
inline constexpr int kFirmwareWithoutSwap = 88;
}  // namespace record_layout

// One real-time record as the instrument would send it. The named header fields are written
// over `header` at their offsets; the optional blocks and the per-beam arrays are written when
// the configuration has them (arrays shorter than beams x cells are padded with "none").
struct SampleRecord {
    std::array<std::uint8_t, record_layout::kHeaderSize> header{};
    std::uint32_t statusWord = 0;
    int year = 2024;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::uint16_t scaledWord = 0;
    std::int16_t heading = 0;      // 0.1 degree
    std::int16_t pitch = 0;        // 0.1 degree
    std::int16_t roll = 0;         // 0.1 degree
    std::int16_t temperature = 0;  // 0.01 degree C
    std::uint16_t pressure = 0;    // counts
    std::uint8_t coherentByte = 0;
    std::array<std::uint8_t, 4> noise{};  // 0.1 count
    std::uint8_t voltage = 0;             // 0.2 V

    std::array<std::uint8_t, record_layout::kShallowWaterSize> shallowWater{};
    std::array<std::int16_t, 4> swVelocity{};  // mm/s, above 9998 means none
    std::array<std::uint8_t, 4> swQuality{};

    std::uint8_t btFirstByte = 0;
    std::uint8_t btStatus = 0;                 // 0 = no bottom found
    std::array<std::uint16_t, 4> btDepth{};    // cm
    std::array<std::int16_t, 4> btVelocity{};  // mm/s, 32767 = none

    std::array<std::int32_t, 4> sensor{};  // temperature/conductivity block
    std::array<std::uint8_t, record_layout::kPositionSize> position{};
    std::array<std::uint8_t, record_layout::kExternalSize> external{};

    // [beam][cell]
    std::vector<std::vector<std::int16_t>> velocity;   // mm/s, 32767 = none
    std::vector<std::vector<std::uint8_t>> stdError;   // mm/s
    std::vector<std::vector<std::uint8_t>> amplitude;  // counts
};

// 0xA596 plus the sum of the bytes, kept to 16 bits.
std::uint16_t InstrumentChecksum(const std::uint8_t* bytes, std::size_t count);

// The record's bytes for the configuration: lead byte, fields, optional blocks in their order,
// per-beam arrays, checksum. Its length is config.RecordSize().
std::vector<std::uint8_t> EncodeSampleRecord(const SampleRecord& record,
                                             const RecordConfiguration& config);

// True when the bytes are one whole record of this configuration: the length matches,
// the lead byte is 0xA5 and the checksum agrees.
bool IsValidRecord(const std::uint8_t* bytes, std::size_t size, const RecordConfiguration& config);

}  // namespace tarvik
