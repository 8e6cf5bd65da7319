#include "export/export_folder.h"

namespace tarvik {

bool PrepareExportFolder(const std::filesystem::path& folder, std::string& error) {
    // A relative path would land wherever the program happens to run from.
    bool ok = !folder.empty() && folder.is_absolute();
    if (ok) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        ok = std::filesystem::is_directory(folder, ec);
    }
    if (!ok)
        error = kInvalidExportFolder;
    return ok;
}

}  // namespace tarvik
