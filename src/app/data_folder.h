#pragma once
// Where the program's shipped data lies (Views, Dialogs, Reports with their language files,
// Help, Accelerators, the default settings), for the window and the command-line tool alike. A
// Linux program starts in the user's home folder, so the data folder is found from the
// executable, not from the current folder.
#include <filesystem>
#include <optional>

namespace tarvik {

// The first of: the given folder (--data-dir), $TARVIK_DATA_DIR, <exe>/../share/tarvik when it
// holds a Views folder (installed), the source tree's resources (a build that is not installed).
std::filesystem::path FindDataFolder(const std::optional<std::filesystem::path>& given,
                                     const std::filesystem::path& executable);

// This process's executable, from /proc/self/exe; `fallback` (argv[0]) when that is not there.
std::filesystem::path OwnExecutable(const std::filesystem::path& fallback = {});

}  // namespace tarvik
