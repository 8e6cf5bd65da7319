#include "app/dialogs/sound_speed_model.h"

#include "app/dialogs/dialog_context.h"
#include "app/known_settings.h"
#include "components/text_format.h"
#include "components/units.h"

namespace tarvik {
namespace {

constexpr std::size_t kLongestText = 100;

double ToDisplay(double celsius, bool metric) {
    return metric ? celsius : celsius * 1.8 + 32.0;
}
double FromDisplay(double shown, bool metric) {
    return metric ? shown : (shown - 32.0) / 1.8;
}

const KnownSetting& Rule(const char* key) {
    static const KnownSetting none{"Processing", "", VarType::Double, 0, 0};
    const KnownSetting* rule = FindKnownSetting("Processing", key);
    return rule != nullptr ? *rule : none;
}

}  // namespace

SoundSpeedModel::SoundSpeedModel(const DialogContext& context)
    : context_(context), draft_(*context.system) {}

bool SoundSpeedModel::Metric() const {
    return IsMetricUnitSystem(context_.unitSystem);
}

std::string SoundSpeedModel::TemperatureText(double celsius) const {
    return Format("%.1f", ToDisplay(celsius, Metric()));
}

SoundSpeedValues SoundSpeedModel::Load() const {
    const COrvSystem& s = draft_.System();
    return {s.SalinityCorrectionMode() != 0 ? 1 : 0, Format("%.1f", s.CorrectedSalinity()),
            s.TemperatureCorrectionMode() != 0 ? 1 : 0, TemperatureText(s.CorrectedTemperature())};
}

SoundSpeedView SoundSpeedModel::View(const SoundSpeedValues& values) const {
    const COrvSystem& s = draft_.System();
    const char* unit = Metric() ? "C" : "F";
    SoundSpeedView view;
    view.recordedTemperatureRadio = Format("Temperature input during measurement (deg %s)", unit);
    view.correctedTemperatureRadio = Format("Corrected Temperature (deg %s)", unit);
    view.recordedSalinity = Format("%.1f", s.UserSalinity());
    view.recordedTemperature =
        s.TemperatureMode() != 0 ? "Measured" : "User: " + TemperatureText(s.UserTemperature());
    view.salinityEdit = values.salinity == 1;
    view.temperatureEdit = values.temperature == 1;
    return view;
}

SaveResult SoundSpeedModel::Save(const SoundSpeedValues& values) {
    COrvSystem& s = draft_.System();
    const SoundSpeedValues loaded = Load();
    const std::uint8_t salinityMode = values.salinity == 1 ? 1 : 0;
    const std::uint8_t temperatureMode = values.temperature == 1 ? 1 : 0;

    std::optional<double> salinity;
    if (salinityMode == 1 && values.correctedSalinity != loaded.correctedSalinity) {
        const KnownSetting& rule = Rule("CorrectedSalinity");
        salinity = LeadingFiniteNumber(values.correctedSalinity.substr(0, kLongestText));
        if (!salinity || *salinity < rule.min || *salinity > rule.max) {
            return FieldProblem{kSalinityEdit, Format("The salinity is a number from %g to %g ppt.",
                                                      rule.min, rule.max)};
        }
    }
    std::optional<double> celsius;
    if (temperatureMode == 1 && values.correctedTemperature != loaded.correctedTemperature) {
        const KnownSetting& rule = Rule("CorrectedTemperature");
        const std::optional<double> shown =
            LeadingFiniteNumber(values.correctedTemperature.substr(0, kLongestText));
        if (shown)
            celsius = FromDisplay(*shown, Metric());
        if (!celsius || *celsius < rule.min || *celsius > rule.max) {
            return FieldProblem{kTemperatureEdit,
                                Format("The temperature is a number from %g to %g degrees %s.",
                                       ToDisplay(rule.min, Metric()), ToDisplay(rule.max, Metric()),
                                       Metric() ? "Celsius" : "Fahrenheit")};
        }
    }

    // Only what differs is written, so that OK on what was shown leaves the trees as they were.
    if (values.salinity != loaded.salinity)
        s.SetSalinityCorrectionMode(salinityMode);
    if (salinity)
        s.SetCorrectedSalinity(*salinity);
    if (values.temperature != loaded.temperature)
        s.SetTemperatureCorrectionMode(temperatureMode);
    if (celsius)
        s.SetCorrectedTemperature(*celsius);
    CommitDraft(context_, draft_);
    return std::nullopt;
}

}  // namespace tarvik
