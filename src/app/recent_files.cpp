/*
 * Keeps the last opened path and a short list of recent files inside the program settings tree.
 * Changes are made in the tree passed in, and nothing is written to disk here. Adding a file
 * removes entries of the same name, inserts the new one at the front and then trims the end.
 */
#include "app/recent_files.h"

#include "app/program_folders.h"
#include "components/collection_nodes.h"

namespace tarvik {

namespace {

constexpr const char* kOpenFolder = "OpenFolder";
constexpr const char* kRecentFiles = "RecentFiles";

std::string FileNamePart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string OpenFolder(const Collection& programSettings) {
    const std::string stored = programSettings.Read<std::string>(kOpenFolder, "");
    // A stored empty text counts as absent.
    if (!stored.empty())
        return stored;
    return FolderText(HomeFolder() / "HelData" / "Tarvik");
}

void SetOpenFolder(Collection& programSettings, const std::string& path) {
    programSettings.SetItem(kOpenFolder, Variant(path));
}

std::string OpenFileCommand(const std::string& path) {
    return "OpenFile \"" + path + "\"";
}

void AddToRecentFiles(Collection& programSettings, const std::string& path) {
    const CollectionPtr recent = programSettings.CreateNode(kRecentFiles);
    const std::string name = FileNamePart(path);
    // The collection matches names without regard to case; this list compares them exactly.
    for (int i = recent->Count() - 1; i >= 0; --i) {
        // Going from the last index down keeps the indexes still to be visited valid after a
        // deletion.
        if (recent->Name(i) == name)
            recent->Delete(i);
    }
    recent->InsertItem(0, name, Variant(OpenFileCommand(path)));
    // With five items, deleting index 4 leaves indexes 0 to 3, the four newest.
    while (recent->Count() > kMaxRecentFiles)
        recent->Delete(kMaxRecentFiles);
}

std::vector<RecentFile> RecentFiles(const Collection& programSettings) {
    std::vector<RecentFile> out;
    const CollectionPtr node = ChildNode(programSettings, kRecentFiles);
    if (!node)
        return out;
    for (const auto& item : node->Items()) {
        // Items that are nodes themselves carry no command text and are skipped.
        if (!item.node)
            out.push_back({item.name, item.value.ToText()});
    }
    return out;
}

}  // namespace tarvik
