#pragma once
// The program settings tree: where it is read from, its upgrade, and the report language.
#include <filesystem>
#include <string>

#include "app/program_folders.h"
#include "app/user_interface.h"
#include "components/collection.h"

namespace tarvik {

inline constexpr const char* kSettingsApplication = "TarvikMeasurement";
inline constexpr const char* kSettingsFile = "AppSettings.conf";

// Reads the per-user file, else the base folder's AppSettings.conf (the shipped defaults), else
// starts empty; then upgrades (a layout version 1 resets the report path to the Reports folder's
// Report.htm; the version becomes 2), creates the output folders and returns the output folder
// in use (Measurement/OutputFolder, the folders' default when absent).
struct LoadedSettings {
    CollectionPtr settings;
    std::filesystem::path output_folder;
    bool from_user_file = false;
    bool from_program_folder = false;
};
LoadedSettings LoadProgramSettings(const ProgramFolders& folders);

// The defaults shipped as the data folder's AppSettings.conf: the display settings, the report
// language and the empty groups the parts of the program own. It carries
// no layout version, so the first start sets the report path of its own Reports folder, and no
// folders, which are each user's own.
CollectionPtr DefaultProgramSettings();

// Writes the per-user file; false when it cannot be written.
bool SaveProgramSettings(const Collection& settings);

// Sets Report/Language to `language` when its "<language>.xml" (the common-files folder's, else
// the installed one's) exists and is well-formed XML with a root element; otherwise shows "Error
// opening language file: " and the path, and returns false.
bool SetReportLanguage(Collection& settings, const std::string& language, IUserInterface& ui,
                       const std::filesystem::path& commonFiles,
                       const std::filesystem::path& installedLanguages = {});

// True when the file is a well-formed XML document with a root element.
bool IsWellFormedXmlFile(const std::filesystem::path& path);

}  // namespace tarvik
