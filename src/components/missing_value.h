#pragma once
// The missing-value marker: the largest signed 16-bit value. The instrument sends it for a
// value it does not have, and the tables store it (as a double, with its mask cleared) for an
// element without a value.
#include <cstdint>

namespace tarvik {

inline constexpr std::int16_t kMissingRaw = 32767;
inline constexpr double kMissingValue = kMissingRaw;

}  // namespace tarvik
