#pragma once
// Writing a file so that a reader sees the old content or the whole new one, never a part.
#include <filesystem>
#include <string>
#include <string_view>

namespace tarvik::automation {

// Creates the parent folders, writes a temporary file beside `path`, flushes it to disk and
// renames it over `path` (mode 0644). False with the reason in `error` on failure, leaving
// `path` as it was.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error);

}  // namespace tarvik::automation
