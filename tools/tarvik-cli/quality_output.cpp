#include "quality_output.h"

#include <iostream>

#include "app/known_settings.h"
#include "components/text_format.h"

namespace tarvik::cli {

using Json = nlohmann::ordered_json;

CollectionPtr UserProgramSettings() {
    auto program = Collection::Create();
    // A failed read is not reported: the collection is reset and used as it is.
    if (!program->ReadFromUserFile("TarvikMeasurement", "AppSettings.conf"))
        program->Reset();
    return program;
}

std::optional<std::string> ApplyQualityOverrides(Collection& programSettings,
                                                 const std::vector<std::string>& overrides) {
    for (const std::string& text : overrides) {
        // Splits at the first "=" and the last slash before it, so the value may itself hold
        // either character. In "Quality/MinVerticals=15" the slash is at 7 and the "=" at 20,
        // giving the key its 12 characters.
        const auto eq = text.find('=');
        const auto slash = text.rfind('/', eq);
        if (eq == std::string::npos || slash == std::string::npos || slash > eq)
            return "Expected Quality/KEY=VALUE: " + text;
        const std::string node = text.substr(0, slash);
        const std::string key = text.substr(slash + 1, eq - slash - 1);
        const KnownSetting* known = FindKnownSetting(node, key);
        // The lookup also finds measurement keys such as Processing/SnrThreshold, so the second
        // test is needed to refuse them here.
        if (known == nullptr || !IsProgramSetting(*known))
            return "Unknown setting: " + text.substr(0, eq) +
                   "\nKnown settings: " + KnownSettingNames(true);
        std::string error;
        auto value = ParseKnownSetting(*known, text.substr(eq + 1), error);
        if (!value)
            return error;
        // Stores under the table's spelling, not the user's. Overrides applied before a refused
        // one stay in the collection, so the caller must discard it on error.
        programSettings.CreateNode(known->node)->SetItem(known->key, std::move(*value));
    }
    return std::nullopt;
}

// The option is bound to the vector by reference and filled during parsing, so the vector must
// outlive the parse. Repeated --set options are all kept.
void AddCheckLimitOption(CLI::App& cmd, std::vector<std::string>& overrides) {
    cmd.add_option("--set", overrides,
                   "A check limit in place of the program setting, e.g. Quality/MinVerticals=15")
        ->take_all();
}

CollectionPtr ProgramSettingsWithLimits(const std::vector<std::string>& overrides) {
    const CollectionPtr program = UserProgramSettings();
    if (const auto error = ApplyQualityOverrides(*program, overrides)) {
        std::cerr << *error << "\n";
        return nullptr;
    }
    return program;
}

MeasurementWithLimits OpenWithLimits(const std::string& path,
                                     const std::vector<std::string>& overrides) {
    MeasurementWithLimits m;
    m.program = ProgramSettingsWithLimits(overrides);
    if (!m.program) {
        m.exitStatus = 2;
        return m;
    }
    m.opened = OpenMeasurementFile(path);
    if (!m.opened.session)
        m.exitStatus = 1;
    return m;
}

Json ChecksJson(const std::vector<QualityFinding>& findings) {
    Json out = Json::array();
    for (const QualityFinding& f : findings) {
        Json j;
        j["station"] = f.station ? Json(*f.station) : Json();
        j["location"] = f.location ? Json(*f.location) : Json();
        j["code"] = f.code;
        j["level"] = QualityLevelName(f.level);
        j["message"] = f.message;
        j["value"] = f.value;
        j["limit"] = f.limit;
        if (f.profile)
            j["profile"] = *f.profile;
        out.push_back(std::move(j));
    }
    return out;
}

std::string ChecksText(const std::vector<QualityFinding>& findings) {
    if (findings.empty())
        return "No findings.\n";
    std::string out = Format("%-8s %4s %9s  %-20s %10s %10s  %s\n", "Level", "Stn", "Loc (m)",
                             "Check", "Value", "Limit", "Message");
    for (const QualityFinding& f : findings) {
        // Counted from 1 here, unlike in the JSON: index 0 prints as 1. A finding without a
        // station shows a dash.
        const std::string station = f.station ? Format("%d", *f.station + 1) : "-";
        const std::string location = f.location ? Format("%.2f", *f.location) : "-";
        out += Format("%-8s %4s %9s  %-20s %10.3f %10.3f  %s\n", QualityLevelName(f.level), station,
                      location, f.code, f.value, f.limit, f.message);
    }
    return out;
}

}  // namespace tarvik::cli
