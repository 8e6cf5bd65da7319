#pragma once
// A look at a compound file's directory before libgsf parses it. libgsf walks the directory
// tree recursively (about 260 bytes of stack per level) and sorts each storage's entries by
// insertion (quadratic), so a crafted file with a very long or very large directory could
// exhaust the stack or keep it busy for minutes. This walk is iterative and bounded by the
// file size; it refuses such files before libgsf sees them.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "components/storage/storage_types.h"

namespace tarvik {

// Deep enough for any file we write (kMaxElements below the root; libgsf chains a storage's
// elements, so depth grows with their number), shallow enough for libgsf's recursion to stay
// within about 2 MB of stack.
inline constexpr std::size_t kMaxDirectoryDepth = kMaxElements + 1;
inline constexpr std::size_t kMaxDirectoryEntries = 16384;

// Reads n bytes at offset into out; false when they are not all there.
using ReadAt = std::function<bool(std::uint64_t offset, void* out, std::size_t n)>;

// Throws StorageError: Damaged when the header or the directory chain is broken, TooLarge
// when the directory goes beyond the limits above. Leaves everything else to libgsf.
void CheckDirectoryShape(const ReadAt& read_at, std::uint64_t file_size);

}  // namespace tarvik
