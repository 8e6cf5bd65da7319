#include "app/program_folders.h"

#include <cstdlib>
#include <system_error>

namespace tarvik {
namespace {

std::filesystem::path WithSeparator(std::filesystem::path p) {
    std::string s = p.string();
    if (s.empty() || s.back() != '/')
        s.push_back('/');
    return s;
}

}  // namespace

ProgramFolders ProgramFolders::Compute(std::filesystem::path base,
                                       const std::filesystem::path& home) {
    if (base.empty()) {
        std::error_code ec;
        base = std::filesystem::current_path(ec);
    }
    ProgramFolders f;
    f.base = WithSeparator(base);
    f.reports = WithSeparator(f.base / "Reports");
    f.languages = WithSeparator(f.reports / "Languages");
    f.views = WithSeparator(f.base / "Views");
    f.dialogs = WithSeparator(f.base / "Dialogs");
    f.toolbars = WithSeparator(f.base / "Toolbars");
    f.help = WithSeparator(f.base / "Help");
    f.accelerators = WithSeparator(f.base / "Accelerators");
    f.output = WithSeparator(home / "HelData" / "Tarvik");
    return f;
}

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    // A relative or empty HOME is ignored and the current folder is used instead.
    if (home != nullptr && home[0] == '/')
        return home;
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

std::filesystem::path CommonFilesFolder() {
    std::filesystem::path data;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute XDG_DATA_HOME counts; otherwise the path is built below the home folder.
    if (xdg != nullptr && xdg[0] == '/') {
        data = xdg;
    } else {
        data = HomeFolder() / ".local" / "share";
    }
    return WithSeparator(data / "Helvarn Shared" / "MultiLanguage2");
}

ReportLanguageFolders LanguageFoldersOf(const ProgramFolders& folders) {
    return {CommonFilesFolder(), folders.languages};
}

std::string FolderText(const std::filesystem::path& folder) {
    return WithSeparator(folder).string();
}

}  // namespace tarvik
