#pragma once
// A sample compound file for the storage tests: nested storages with class ids and streams
// around the sizes that matter (empty, mini stream, the 4096-byte cut-over, over 1 MB, and
// over the 6.8 MB at which the sector table needs extension sectors).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "components/storage/compound_file.h"

namespace tarvik::test {

struct SampleEntry {
    std::string path;  // "/"-separated from the root
    ElementKind kind;
    std::size_t size;    // streams
    unsigned seed;       // streams: content is PatternBytes(size, seed)
    ClassId class_id{};  // storages
};

// Bytes that differ from sector to sector, so that misplaced sectors show.
std::string PatternBytes(std::size_t size, unsigned seed);

ClassId SampleRootClassId();
const std::vector<SampleEntry>& SampleEntries();

// Writes and commits the sample file.
void WriteSampleFile(const std::filesystem::path& path);

}  // namespace tarvik::test
