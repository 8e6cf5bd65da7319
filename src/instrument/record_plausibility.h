#pragma once
// What a real-time record itself allows beyond its checksum. The 16-bit additive checksum lets
// through records in which line noise flipped bits that cancel in the sum; such a record is
// refused when a value lies outside what the instrument can measure at its frequency and setup,
// or when its profile number does not follow the profiles already taken.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "processing/record_configuration.h"

namespace tarvik {

// The largest water, bottom and shallow-water velocity magnitude the instrument reports, mm/s.
inline constexpr int kMaxPlausibleVelocityMm = 10000;
// Profile numbers the line may lose between two records taken (records dropped for a bad
// checksum leave a gap of that many).
inline constexpr std::uint32_t kMaxProfilesLost = 16;

class RecordPlausibility {
  public:
    // A new collection: its profile numbers count from 1 again. `frequencyCode` is the
    // "SystemFreq" code, which bounds the bottom-track range.
    void Start(const RecordConfiguration& config, int frequencyCode);

    // True when the whole record (config.RecordSize() bytes, checksum already checked) holds
    // values within the instrument's range and a profile number in sequence; the sequence
    // moves on only with an accepted record.
    bool Accept(std::span<const std::uint8_t> record);

    // The range test alone.
    bool InRange(std::span<const std::uint8_t> record) const;

  private:
    bool InSequence(std::uint32_t number);

    RecordConfiguration config_;
    int max_range_cm_ = 0;  // 0: no known limit
    std::uint32_t expected_ = 1;
    // A number refused as out of sequence; its successor arriving next shows that the
    // instrument moved on (more records lost than allowed), and the sequence follows it.
    std::optional<std::uint32_t> stray_;
};

}  // namespace tarvik
