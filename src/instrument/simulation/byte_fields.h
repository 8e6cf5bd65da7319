/*
 * Reads and writes integers and text in a byte block one byte at a time, so the layout depends on
 * neither the host's byte order nor alignment. Callers must keep the whole field inside the block.
 */
#pragma once
// Little-endian fields at fixed offsets of a byte block, for the simulated instrument's own
// structures and records.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace tarvik::sim {

inline void Put8(std::span<std::uint8_t> b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
}
// Signed and unsigned values share this path, as only the low 16 bits are kept: -2 is stored as FE
// FF.
inline void Put16(std::span<std::uint8_t> b, std::size_t at, int v) {
    const auto u = static_cast<std::uint16_t>(v);
    b[at] = static_cast<std::uint8_t>(u);
    b[at + 1] = static_cast<std::uint8_t>(u >> 8);
}
// The 64-bit parameter lets a full unsigned 32-bit number through as well as a negative one.
inline void Put32(std::span<std::uint8_t> b, std::size_t at, std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}
// Zero-fills the field first, then cuts text that is too long. Text that fills the field has no
// terminating zero.
inline void PutText(std::span<std::uint8_t> b, std::size_t at, std::size_t length,
                    std::string_view text) {
    std::memset(&b[at], 0, length);
    std::memcpy(&b[at], text.data(), text.size() < length ? text.size() : length);
}
inline unsigned Get8(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at];
}
inline unsigned GetU16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<unsigned>(b[at] | (b[at + 1] << 8));
}
// Narrowing to 16 bits restores the sign: 65534 becomes -2.
inline int GetS16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int16_t>(GetU16(b, at));
}
inline std::int32_t GetS32(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | b[at + static_cast<std::size_t>(i)];
    return static_cast<std::int32_t>(u);
}

}  // namespace tarvik::sim
