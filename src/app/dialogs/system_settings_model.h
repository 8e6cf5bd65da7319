#pragma once
// "System Settings" without its window: the profiling range (by a maximum depth, Method 1, or by
// cells, cell size and blanking), coordinate system, shallow-water ping, temperature and
// salinity, edited in a draft of the measurement's trees and checked by the setup verifier.
// The command writes the setup to the instrument after OK.
#include <string>

#include "app/dialogs/settings_draft.h"
#include "components/field_problem.h"

namespace tarvik {

struct DialogContext;

enum SystemSettingsControl : int {
    kMaximumDepthEdit = 1089,
    kNumberOfCellsEdit = 1090,
    kCellSizeEdit = 1091,
    kBlankingEdit = 1092,
    kCoordinateSystemCombo = 1155,
    kShallowWaterCombo = 1156,
    kTemperatureModeCombo = 1010,
    kUserTemperatureEdit = 1094,
    kSalinityEdit = 1008,
    kProfilingRangeHeading = 1084,
    kMethod1Heading = 1078,
    kMethod2Heading = 1080,
    kOtherParametersHeading = 1093,
};

struct SystemSettingsValues {
    std::string maximumDepth;  // m or ft, as typed
    std::string numberOfCells;
    std::string cellSize;         // m or ft
    std::string blanking;         // m or ft
    int coordinateSystem = -1;    // 0 XYZ, 1 ENU
    int shallowWater = 0;         // 0 NO, 1 YES
    int temperatureMode = 0;      // 0 user, 1 measured
    std::string userTemperature;  // deg C or deg F
    std::string salinity;         // ppt
    bool operator==(const SystemSettingsValues&) const = default;
};

struct SystemSettingsView {
    std::string maximumDepthLabel;  // "Maximum depth (m)" / "(ft)"
    std::string cellSizeLabel;
    std::string blankingLabel;
    std::string temperatureLabel;  // "User temperature (deg C)" / "(deg F)"
    std::string rangeHeading;      // "   Profiling Range - " and the range of the draft
    bool shallowWaterEnabled = false;
    bool readOnly = false;
    // Why inputs are read-only, or that a changed setup measures the stations to come.
    std::string note;
};

class SystemSettingsModel {
  public:
    explicit SystemSettingsModel(const DialogContext& context);

    SystemSettingsValues Load() const;
    SystemSettingsView View() const;
    // After editing finished at a control: the field's text is stored and verified (a text as
    // the draft would show it stores nothing). A valid maximum depth chooses the cells
    // (Method 1) and `values` then shows them; an accepted number shows what is stored.
    SaveResult FieldEdited(int control, SystemSettingsValues& values);
    // OK: the fields in order, stopping at the first refusal; then one commit. Read-only, it
    // commits nothing.
    SaveResult Save(const SystemSettingsValues& values);

  private:
    bool Metric() const;
    // Stores the field when its text differs from what the draft shows; the verifier's
    // refusal, if any. `shown` receives the text of what is stored when it was accepted.
    SaveResult StoreField(int control, const std::string& text, std::string& shown);
    SaveResult Verify(const char* name, int control);

    const DialogContext& context_;
    SettingsDraft draft_;
};

}  // namespace tarvik
