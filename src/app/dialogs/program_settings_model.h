#pragma once
// "Program Settings" without its window: the display unit system, the noun naming a station,
// the discharge report page and the report language, kept in the program settings. Nothing
// typed is checked but the language, whose file must be a well-formed XML document.
#include <string>
#include <vector>

#include "components/field_problem.h"

namespace tarvik {

struct DialogContext;

enum ProgramSettingsControl : int {
    kProgramSettingsEnglish = 1016,
    kProgramSettingsMetric = 206,
    kProgramSettingsNoun = 1117,
    kProgramSettingsReportPath = 229,
    kProgramSettingsChange = 230,
    kProgramSettingsLanguage = 273,
    kProgramSettingsUnitsBanner = 205,
    kProgramSettingsUserBanner = 1085,
    kProgramSettingsReportBanner = 1086,
};

struct ProgramSettingsValues {
    int units = 1;           // the radio checked: 0 "English", 1 "Metric" (the stored values)
    std::string noun;        // as typed or chosen
    std::string reportPath;  // as typed or chosen
    int language = -1;       // position in Languages(); -1 none selected
    bool operator==(const ProgramSettingsValues&) const = default;
};

class ProgramSettingsModel {
  public:
    // Creates the "Measurement", "Display" and "Report" nodes and lists the report languages.
    explicit ProgramSettingsModel(const DialogContext& context);

    // The nouns offered, sorted; any other may be typed.
    static const std::vector<std::string>& Nouns();
    // The language files' names without ".xml", sorted.
    const std::vector<std::string>& Languages() const { return languages_; }

    ProgramSettingsValues Load() const;
    // "Change": the file chooser from the Reports folder; a file chosen replaces the path.
    bool ChooseReport(ProgramSettingsValues& values) const;
    // Stores the noun, the unit system (only when it differs: the context's outcome value is then
    // true), the report path and the language. A language other than the stored one goes through
    // the setter that checks its file; when that refuses, nothing is stored.
    SaveResult Save(const ProgramSettingsValues& values);
    bool UnitsChanged() const { return unitsChanged_; }

  private:
    const DialogContext& context_;
    std::vector<std::string> languages_;
    bool unitsChanged_ = false;
};

}  // namespace tarvik
