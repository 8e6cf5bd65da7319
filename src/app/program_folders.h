#pragma once
// The program's folders. The base folder holds what ships with the program (Views, Reports,
// Dialogs, Toolbars, Help, Accelerators and the default AppSettings.conf); new measurement files
// go to the output folder, ~/HelData/Tarvik/ unless the settings say otherwise.
#include <filesystem>
#include <string>

#include "export/report_language.h"

namespace tarvik {

struct ProgramFolders {
    std::filesystem::path base;  // each path below ends with a separator
    std::filesystem::path reports;
    std::filesystem::path languages;  // the report language files installed with the program
    std::filesystem::path views;
    std::filesystem::path dialogs;
    std::filesystem::path toolbars;
    std::filesystem::path help;
    std::filesystem::path accelerators;
    std::filesystem::path output;  // default output folder

    // From a base folder (the current folder when empty) and the user's home folder.
    static ProgramFolders Compute(std::filesystem::path base, const std::filesystem::path& home);
};

// The user's home folder: $HOME, else the current folder.
std::filesystem::path HomeFolder();

// The shared data folder of the maker's components, holding the report language files:
// $XDG_DATA_HOME (else ~/.local/share) + "/Helvarn Shared/MultiLanguage2/".
std::filesystem::path CommonFilesFolder();

// Where the report language files are looked up: the common-files folder, then the program's
// own Reports/Languages folder.
ReportLanguageFolders LanguageFoldersOf(const ProgramFolders& folders);

// A folder path as text with its trailing separator.
std::string FolderText(const std::filesystem::path& folder);

}  // namespace tarvik
