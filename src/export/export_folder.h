#pragma once
// The rule for a fixed export folder, shared by the export dialog and the command-line export:
// an absolute path, made when missing, and a folder rather than a file.
#include <filesystem>
#include <string>

namespace tarvik {

inline constexpr const char* kInvalidExportFolder = "Invalid export directory.";

// Creates the folder when it is missing. False, with kInvalidExportFolder in `error`, for an
// empty or relative path, a path naming a file, or a folder that cannot be made.
bool PrepareExportFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace tarvik
