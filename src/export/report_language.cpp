#include "export/report_language.h"

#include <algorithm>
#include <system_error>

namespace tarvik {
namespace {

bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

void AddLanguagesOf(const std::filesystem::path& folder, std::vector<std::string>& names) {
    if (folder.empty())
        return;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() == ".xml" && IsFile(p) && !p.stem().empty())
            names.push_back(p.stem().string());
    }
}

}  // namespace

std::filesystem::path ReportLanguageFile(const ReportLanguageFolders& folders,
                                         const std::string& language) {
    const std::string name = language + ".xml";
    const std::filesystem::path user = folders.user / name;
    if (IsFile(user) || folders.installed.empty())
        return user;
    const std::filesystem::path installed = folders.installed / name;
    return IsFile(installed) ? installed : user;
}

std::vector<std::string> ReportLanguages(const ReportLanguageFolders& folders) {
    std::vector<std::string> names;
    AddLanguagesOf(folders.user, names);
    AddLanguagesOf(folders.installed, names);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace tarvik
