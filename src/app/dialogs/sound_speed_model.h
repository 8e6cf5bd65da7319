#pragma once
// "Sound Speed Correction" without its window: the salinity and temperature the velocities are
// corrected to, edited in a draft of the measurement's trees and committed with the processing
// commit. Temperatures are shown and typed in the display unit and stored in degrees Celsius.
#include <string>

#include "app/dialogs/settings_draft.h"
#include "components/field_problem.h"

namespace tarvik {

struct DialogContext;

enum SoundSpeedControl : int {
    kSalinityRecordedRadio = 237,
    kSalinityCorrectedRadio = 238,
    kSalinityRecordedText = 239,
    kSalinityEdit = 235,
    kTemperatureRecordedRadio = 1016,
    kTemperatureCorrectedRadio = 1017,
    kTemperatureRecordedText = 240,
    kTemperatureEdit = 236,
};

struct SoundSpeedValues {
    int salinity = 0;                  // 0 as recorded, 1 corrected to the edit's value
    std::string correctedSalinity;     // ppt, "%.1f" when loaded
    int temperature = 0;               // 0 as recorded, 1 corrected
    std::string correctedTemperature;  // in the display unit, "%.1f" when loaded
    bool operator==(const SoundSpeedValues&) const = default;
};

// The labels that depend on the unit and on what was recorded, and what is enabled.
struct SoundSpeedView {
    std::string recordedTemperatureRadio;   // "Temperature input during measurement (deg C)"
    std::string correctedTemperatureRadio;  // "Corrected Temperature (deg C)"
    std::string recordedSalinity;           // the setup's salinity, "%.1f"
    std::string recordedTemperature;        // "Measured", or "User: %.1f" in the display unit
    bool salinityEdit = false;
    bool temperatureEdit = false;
    bool operator==(const SoundSpeedView&) const = default;
};

class SoundSpeedModel {
  public:
    explicit SoundSpeedModel(const DialogContext& context);

    SoundSpeedValues Load() const;
    SoundSpeedView View(const SoundSpeedValues& values) const;
    // A corrected value is read only while its radio is checked, and only when its text changed
    // (a text as loaded keeps the stored value, which the shown decimal rounds): its leading
    // number, salinity 0 to 60 ppt, temperature -5 to 50 degrees C (in the display unit). A
    // refused value commits nothing.
    SaveResult Save(const SoundSpeedValues& values);

  private:
    bool Metric() const;
    std::string TemperatureText(double celsius) const;

    const DialogContext& context_;
    SettingsDraft draft_;
};

}  // namespace tarvik
