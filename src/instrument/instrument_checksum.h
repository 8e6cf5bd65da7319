#pragma once
// The instrument's 16-bit checksum: 0xA596 plus the sum of the bytes, kept to 16 bits. Real-time
// records carry it over their bytes 0 .. L-3; structures on the wire carry it after their bytes.
#include <cstddef>
#include <cstdint>

namespace tarvik {

constexpr std::uint16_t kChecksumSeed = 0xA596;

inline std::uint16_t InstrumentChecksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t sum = kChecksumSeed;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<std::uint16_t>(sum);
}

}  // namespace tarvik
