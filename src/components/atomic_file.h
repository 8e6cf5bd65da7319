#pragma once
// Replacing a file so that a crash, a full disk or a pulled stick never leaves it half
// written: the bytes go to a temporary file in the same folder, which is flushed to disk and
// then renamed over the target. On failure the target is untouched and no temporary remains.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarvik {

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// Reads a whole file; false when it cannot be opened or read, or is larger than max_bytes.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                   std::uintmax_t max_bytes = std::uintmax_t{1} << 30);

}  // namespace tarvik
