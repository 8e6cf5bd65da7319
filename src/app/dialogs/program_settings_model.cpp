#include "app/dialogs/program_settings_model.h"

#include <algorithm>
#include <cstdint>

#include "app/dialogs/dialog_context.h"
#include "app/program_settings.h"
#include "app/user_interface.h"
#include "components/units.h"

namespace tarvik {
namespace {

std::string DefaultReportPath(const DialogContext& context) {
    return (context.reportsFolder / "Report.htm").string();
}

}  // namespace

ProgramSettingsModel::ProgramSettingsModel(const DialogContext& context)
    : context_(context), languages_(ReportLanguages(context.languages)) {
    Collection& settings = *context.programSettings;
    settings.CreateNode("Measurement");
    settings.CreateNode("Display");
    settings.CreateNode("Report");
}

const std::vector<std::string>& ProgramSettingsModel::Nouns() {
    static const std::vector<std::string> nouns = {"Location", "Panel", "Position", "Station",
                                                   "Vertical"};
    return nouns;
}

ProgramSettingsValues ProgramSettingsModel::Load() const {
    Collection& settings = *context_.programSettings;
    const CollectionPtr display = settings.CreateNode("Display");
    const CollectionPtr report = settings.CreateNode("Report");
    ProgramSettingsValues v;
    v.units = IsMetricUnitSystem(display->Read<std::uint8_t>("UnitSystem", 1)) ? 1 : 0;
    v.noun = display->Read<std::string>("LocationName", "Location");
    v.reportPath = report->Read<std::string>("ReportPath", DefaultReportPath(context_));
    const std::string language = report->Read<std::string>("Language", "English");
    const auto found = std::find(languages_.begin(), languages_.end(), language);
    v.language = found == languages_.end() ? -1 : static_cast<int>(found - languages_.begin());
    return v;
}

bool ProgramSettingsModel::ChooseReport(ProgramSettingsValues& values) const {
    if (!context_.ui)
        return false;
    const std::optional<std::filesystem::path> chosen = context_.ui->ChooseFile(
        "Select report file", "Report Files (*.htm)|*.htm||", context_.reportsFolder);
    if (!chosen || chosen->empty())
        return false;
    values.reportPath = chosen->string();
    return true;
}

SaveResult ProgramSettingsModel::Save(const ProgramSettingsValues& values) {
    Collection& settings = *context_.programSettings;
    const CollectionPtr display = settings.CreateNode("Display");
    const CollectionPtr report = settings.CreateNode("Report");

    // The one input that can be refused goes first, so that a refusal stores nothing.
    if (values.language >= 0 && values.language < static_cast<int>(languages_.size())) {
        const std::string& language = languages_[static_cast<std::size_t>(values.language)];
        if (language != report->Read<std::string>("Language", "English") && context_.ui &&
            !SetReportLanguage(settings, language, *context_.ui, context_.languages.user,
                               context_.languages.installed)) {
            return FieldProblem{kProgramSettingsLanguage,
                                "Error opening language file: " +
                                    ReportLanguageFile(context_.languages, language).string()};
        }
    }
    display->SetItem("LocationName", Variant(values.noun));
    const std::uint8_t units = values.units == 0 ? 0 : 1;
    if (units != (IsMetricUnitSystem(display->Read<std::uint8_t>("UnitSystem", 1)) ? 1 : 0)) {
        display->SetItem("UnitSystem", Variant(units));
        unitsChanged_ = true;
        context_.outcome.value = Variant(true);
    }
    report->SetItem("ReportPath", Variant(values.reportPath));
    return std::nullopt;
}

}  // namespace tarvik
