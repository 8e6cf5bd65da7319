// The stream checksum: CRC-32 as zlib computes it, by table or by carry-less multiplication
// where the processor has it, whatever the length, the alignment or the running value it
// continues.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "components/storage/stream_checksums.h"

namespace tarvik {
namespace {

// One byte at a time, straight from the polynomial.
std::uint32_t ReferenceCrc32(std::string_view bytes, std::uint32_t crc = 0) {
    crc = ~crc;
    for (const char ch : bytes) {
        crc ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1u) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

TEST(StreamChecksum, KnownValues) {
    EXPECT_EQ(Crc32(""), 0u);
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(StreamChecksum, EveryLengthOffsetAndContinuationAgreesWithTheBytewiseSum) {
    std::mt19937 random(7);
    std::string bytes(300, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    for (std::size_t offset = 0; offset < 8; ++offset) {
        for (std::size_t length = 0; offset + length <= bytes.size(); length += 7) {
            const std::string_view part(bytes.data() + offset, length);
            ASSERT_EQ(Crc32(part), ReferenceCrc32(part)) << offset << " " << length;
            // Continued from a running value, split anywhere.
            const std::size_t cut = length / 3;
            EXPECT_EQ(Crc32(part.substr(cut), Crc32(part.substr(0, cut))), ReferenceCrc32(part));
        }
    }
}

TEST(StreamChecksum, ALongStreamAgreesWithTheBytewiseSum) {
    std::mt19937 random(11);
    std::string bytes((1 << 20) + 37, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    EXPECT_EQ(Crc32(bytes), ReferenceCrc32(bytes));
    EXPECT_EQ(Crc32(std::string(100000, '\xff')), ReferenceCrc32(std::string(100000, '\xff')));
}

}  // namespace
}  // namespace tarvik
