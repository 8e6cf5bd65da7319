#pragma once
// Values shared by the compound-file reader and writer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvik {

// A storage's class id: the 16 bytes as they are stored in the file (a GUID in its usual
// little-endian layout).
using ClassId = std::array<std::uint8_t, 16>;

enum class ElementKind { Storage, Stream };

// One element of a storage, as listed by StorageReader::Elements().
struct Element {
    std::string name;  // as stored, in UTF-8
    ElementKind kind = ElementKind::Stream;
    std::uint64_t size = 0;  // bytes of a stream; 0 for a storage
};

// The size and CRC-32 of one stream's content (stream_checksums.h).
struct StreamChecksum {
    std::string path;  // storage names and the stream's name from the root, joined by "/"
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const StreamChecksum&) const = default;
};

// Element names hold at most 31 UTF-16 code units.
inline constexpr std::size_t kMaxElementNameLength = 31;

// What we write: 512-byte sectors, 64-byte mini sectors, streams below 4096 bytes in the
// mini stream (the version 3 layout every reader handles).
inline constexpr std::uint32_t kSectorSize = 512;
inline constexpr std::uint32_t kMiniSectorSize = 64;

// Elements in one file, all storages together. libgsf writes the elements of a storage as
// one chain and reads the directory recursively, so this bounds the depth a reader must
// follow; files with more are refused when read (see directory_check.h). libgsf's time for
// writing and opening grows with the square of a storage's element count: keep it to hundreds.
inline constexpr std::size_t kMaxElements = 8191;

// Streams hold less than 4 GiB: their size is a 32-bit field in version 3 files.
inline constexpr std::uint64_t kMaxStreamSize = 0xFFFFFFFFu;

}  // namespace tarvik
