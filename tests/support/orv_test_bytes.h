/*
 * Writes numbers and text at explicit offsets into a zero-filled buffer of fixed size. Each setter
 * returns the buffer, so calls can be chained, and goes through at(), so a write past the end
 * throws instead of growing it.
 */
#pragma once
// Little-endian byte buffers written by hand in tests, independent of the converter's tables.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvik::test {

class ByteBuffer {
  public:
    explicit ByteBuffer(std::size_t size) : bytes_(size, 0) {}

    ByteBuffer& U8(std::size_t at, unsigned v) {
        bytes_.at(at) = static_cast<std::uint8_t>(v);
        return *this;
    }
    ByteBuffer& I16(std::size_t at, int v) {
        // The unsigned conversion gives two's complement: -2 becomes 0xFFFE, stored as FE FF.
        const auto u = static_cast<std::uint16_t>(v);
        bytes_.at(at) = static_cast<std::uint8_t>(u & 0xFF);
        bytes_.at(at + 1) = static_cast<std::uint8_t>(u >> 8);
        return *this;
    }
    // The 64-bit parameter takes negative values as well as unsigned ones up to 0xFFFFFFFF; only
    // the low 32 bits are kept.
    ByteBuffer& I32(std::size_t at, std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (std::size_t i = 0; i < 4; ++i)
            bytes_.at(at + i) = static_cast<std::uint8_t>(u >> (8 * i));
        return *this;
    }
    // Adds no terminator; bytes after the text keep their earlier value.
    ByteBuffer& Text(std::size_t at, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            bytes_.at(at + i) = static_cast<std::uint8_t>(text[i]);
        return *this;
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace tarvik::test
