#pragma once
// What a real-time record itself allows beyond its checksum. The 16-bit additive checksum lets
// through records in which line noise flipped bits that cancel in the sum; such a record is
// refused when a value lies outside what the instrument can measure at its frequency and setup.
// Neither the header's 32-bit word at bytes 14-17 nor the clock is judged: the host replaces
// the first on receipt, and an instrument whose clock was never set still measures.
#include <cstddef>
#include <cstdint>
#include <span>

#include "instrument/record_configuration.h"

namespace tarvik {

// The largest water, bottom and shallow-water velocity magnitude the instrument reports, mm/s.
inline constexpr int kMaxPlausibleVelocityMm = 10000;

class RecordPlausibility {
  public:
    // A new collection. `frequencyCode` is the "SystemFreq" code, which bounds the
    // bottom-track range.
    void Start(const RecordConfiguration& config, int frequencyCode);

    // True when the whole record (config.RecordSize() bytes, checksum already checked) holds
    // values within the instrument's range.
    bool Accept(std::span<const std::uint8_t> record) const;

  private:
    RecordConfiguration config_;
    int max_range_cm_ = 0;  // 0: no known limit
};

}  // namespace tarvik
