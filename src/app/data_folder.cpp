#include "app/data_folder.h"

#include <cstdlib>
#include <system_error>

namespace tarvik {
namespace {

bool HoldsViews(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder / "Views", ec);
}

}  // namespace

std::filesystem::path FindDataFolder(const std::optional<std::filesystem::path>& given,
                                     const std::filesystem::path& executable) {
    if (given && !given->empty())
        return *given;
    if (const char* env = std::getenv("TARVIK_DATA_DIR"); env != nullptr && *env != '\0')
        return env;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::weakly_canonical(executable, ec);
    const std::filesystem::path installed =
        exe.parent_path().parent_path() / TARVIK_INSTALL_DATA_SUFFIX;
    if (HoldsViews(installed))
        return installed;
    return TARVIK_SOURCE_RESOURCES;
}

std::filesystem::path OwnExecutable(const std::filesystem::path& fallback) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? fallback : self;
}

}  // namespace tarvik
