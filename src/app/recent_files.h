#pragma once
// The program settings' memory of files: "OpenFolder" (the last file opened, where the file
// chooser starts) and the "RecentFiles" node (at most four items, newest first; item name = the
// file name without folder, value = the command text that opens it).
#include <string>
#include <vector>

#include "components/collection.h"

namespace tarvik {

inline constexpr int kMaxRecentFiles = 4;

// "OpenFolder" of the program settings root; the output folder under the user's home folder
// (~/HelData/Tarvik/) when absent.
std::string OpenFolder(const Collection& programSettings);
void SetOpenFolder(Collection& programSettings, const std::string& path);

// The command text that opens a file: OpenFile "<path>".
std::string OpenFileCommand(const std::string& path);

// Puts the file first in "RecentFiles" (created when absent): an entry of the same file name
// (exact byte comparison) goes, whatever its folder, and entries beyond the fourth drop off.
void AddToRecentFiles(Collection& programSettings, const std::string& path);

struct RecentFile {
    std::string name;
    std::string command;
};
// The entries, newest first (none when the node is absent).
std::vector<RecentFile> RecentFiles(const Collection& programSettings);

}  // namespace tarvik
