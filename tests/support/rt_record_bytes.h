#pragma once
// Real-time records for tests: sync byte, payload from a seed, checksum worked out here (not
// through the code under test).
#include <cstdint>
#include <vector>

namespace tarvik::test {

inline std::vector<std::uint8_t> MakeRecord(std::size_t length, std::uint32_t seed) {
    std::vector<std::uint8_t> r(length);
    r[0] = 0xA5;
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 1; i + 2 < length; ++i) {
        x = x * 1103515245u + 12345u;
        r[i] = static_cast<std::uint8_t>(x >> 16);
    }
    unsigned sum = 42390;  // 0xA596
    for (std::size_t i = 0; i + 2 < length; ++i)
        sum += r[i];
    r[length - 2] = static_cast<std::uint8_t>(sum % 256);
    r[length - 1] = static_cast<std::uint8_t>((sum / 256) % 256);
    return r;
}

}  // namespace tarvik::test
