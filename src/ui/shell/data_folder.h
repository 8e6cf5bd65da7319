#pragma once
// Where the program's shipped data lies (Views, Dialogs, Reports, Help, Accelerators, the
// default settings). A Linux program starts in the user's home folder, so the data folder is
// found from the executable, not from the current folder.
#include <filesystem>
#include <optional>

namespace tarvik::ui {

// The first of: the given folder (--data-dir), $TARVIK_DATA_DIR, <exe>/../share/tarvik when it
// holds a Views folder, the source tree's resources (a build that is not installed).
std::filesystem::path FindDataFolder(const std::optional<std::filesystem::path>& given,
                                     const std::filesystem::path& executable);

}  // namespace tarvik::ui
