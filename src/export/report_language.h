#pragma once
// The report language files ("<language>.xml"): looked up in the per-user folder first, so a
// user's own or edited file wins, then in the folder installed with the program.
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik {

struct ReportLanguageFolders {
    std::filesystem::path user;       // the shared per-user language folder
    std::filesystem::path installed;  // the program's Reports/Languages folder
};

// The language's file: the per-user folder's when it is there, else the installed folder's
// when that is there, else the per-user path (where the user would put one).
std::filesystem::path ReportLanguageFile(const ReportLanguageFolders& folders,
                                         const std::string& language);

// The names of the languages of both folders (file names without ".xml"), sorted, each once.
std::vector<std::string> ReportLanguages(const ReportLanguageFolders& folders);

}  // namespace tarvik
