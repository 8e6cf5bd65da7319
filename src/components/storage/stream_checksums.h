#pragma once
// Checksums of a compound file's streams, kept in a stream of the file itself, so that a file
// damaged on its medium or changed by another program is told from an intact one when it is
// read. Readers that do not know the stream pass it by. The layout is in
// docs/measurement-file-format.md ("StreamChecksums").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/storage/compound_file_reader.h"

namespace tarvik {

// The element in the root storage that holds the list.
inline constexpr const char* kStreamChecksumsElement = "StreamChecksums";

// CRC-32 (the polynomial of zlib and PNG); continue a running checksum by passing it as crc.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

// The stream's content for the list, and the list read back from it (none when the content is
// not a whole, intact list of this layout).
std::string EncodeStreamChecksums(const std::vector<StreamChecksum>& streams);
std::optional<std::vector<StreamChecksum>> DecodeStreamChecksums(std::string_view bytes);

enum class StreamIntegrity {
    Verified,     // every stream is as it was written
    NotRecorded,  // the file has no list: written by an earlier program or by another one
    Differs,      // a stream differs from the list, is missing from it or from the file
};

struct IntegrityCheck {
    StreamIntegrity state = StreamIntegrity::NotRecorded;
    // The streams that differ (or the list itself, by its own name), in the list's order.
    std::vector<std::string> differing;
};

// Reads every stream of the file and compares it with the list in its root; streams the
// file's reader has read whole already are not read again.
IntegrityCheck CheckStreamChecksums(const StorageReader& root);

}  // namespace tarvik
