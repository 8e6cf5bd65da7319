#include "app/dialogs/system_settings_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/instrument_setup.h"
#include "app/window_rules.h"
#include "components/text_format.h"
#include "instrument/orv_cells_from_depth.h"

namespace tarvik {
namespace {

// A typed whole number clamped to the key's type, so that a number the key cannot hold is
// refused by the range rule instead of wrapping into a small one (65546 cells is not 10).
template <class T>
T Clamped(double v) {
    const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(v, lo, hi));
}

constexpr std::array kTextFields = {kMaximumDepthEdit, kNumberOfCellsEdit,   kCellSizeEdit,
                                    kBlankingEdit,     kUserTemperatureEdit, kSalinityEdit};

std::string* Field(SystemSettingsValues& v, int control) {
    switch (control) {
        case kMaximumDepthEdit:
            return &v.maximumDepth;
        case kNumberOfCellsEdit:
            return &v.numberOfCells;
        case kCellSizeEdit:
            return &v.cellSize;
        case kBlankingEdit:
            return &v.blanking;
        case kUserTemperatureEdit:
            return &v.userTemperature;
        case kSalinityEdit:
            return &v.salinity;
        default:
            return nullptr;
    }
}

}  // namespace

SystemSettingsModel::SystemSettingsModel(const DialogContext& context)
    : context_(context), draft_(*context.system) {}

bool SystemSettingsModel::Metric() const {
    return draft_.System().IsMetric();
}

SystemSettingsValues SystemSettingsModel::Load() const {
    const COrvSystem& s = draft_.System();
    const bool metric = Metric();
    SystemSettingsValues v;
    v.maximumDepth = SetupReadOnly(s) ? "--" : LengthText(s.EstimatedDepth(), metric);
    v.numberOfCells = Format("%d", s.NumberOfCells());
    v.cellSize = LengthText(s.CellSizeCm(), metric);
    v.blanking = LengthText(s.BlankingDistanceInCm(), metric);
    const int coordinates = s.CoordinateSystem();
    v.coordinateSystem = coordinates == 1 || coordinates == 2 ? coordinates - 1 : -1;
    v.shallowWater = s.BottomTrackInstalled() != 0 && s.BottomTrack() == 2 ? 1 : 0;
    const int mode = s.TemperatureMode();
    v.temperatureMode = mode == 0 || mode == 1 ? mode : -1;
    v.userTemperature = TemperatureText(s.UserTemperature(), metric);
    v.salinity = Format("%.2f", s.UserSalinity());
    return v;
}

SystemSettingsView SystemSettingsModel::View() const {
    const COrvSystem& s = draft_.System();
    const bool metric = Metric();
    const char* unit = metric ? "(m)" : "(ft)";
    SystemSettingsView view;
    view.maximumDepthLabel = std::string("Maximum depth ") + unit;
    view.cellSizeLabel = std::string("Cell size ") + unit;
    view.blankingLabel = std::string("Blanking distance ") + unit;
    view.temperatureLabel = metric ? "User temperature (deg C)" : "User temperature (deg F)";
    view.rangeHeading = "   Profiling Range - " + s.RangeText();
    view.readOnly = SetupReadOnly(s);
    view.note = SetupReadOnlyNote(s);
    if (!view.readOnly && context_.data != nullptr && HoldsMeasuredCells(*context_.data))
        view.note = kProfilingNextStationNote;
    view.shallowWaterEnabled =
        !view.readOnly && s.BottomTrackInstalled() != 0 && s.SoftwareVersion() >= 90;
    return view;
}

SaveResult SystemSettingsModel::Verify(const char* name, int control) {
    std::string message;
    if (draft_.Verifier().Verify(name, message))
        return std::nullopt;
    return FieldProblem{control, message};
}

SaveResult SystemSettingsModel::StoreField(int control, const std::string& text,
                                           std::string& shown) {
    COrvSystem& s = draft_.System();
    const bool metric = Metric();
    const double typed = TypedNumber(text);
    SaveResult problem;
    switch (control) {
        case kMaximumDepthEdit:
            s.SetEstimatedDepth(RoundHalfAwayFromZero(LengthCm(typed, metric), 4));
            problem = Verify("EstimatedDepth", control);
            break;
        case kNumberOfCellsEdit:
            s.SetNumberOfCells(Clamped<std::int32_t>(std::trunc(typed)));
            problem = Verify("NumberOfCells", control);
            break;
        case kCellSizeEdit: {
            // Pulse-coherent instruments keep the cell size in millimetres.
            const double cm = std::round(LengthCm(typed, metric));
            s.SetCellSizeInCm(Clamped<std::int32_t>(s.IsPulseCoherent() ? cm * 10.0 : cm));
            problem = Verify("CellSizeInCm", control);
            break;
        }
        case kBlankingEdit:
            s.SetBlankingDistanceInCm(Clamped<std::int16_t>(std::round(LengthCm(typed, metric))));
            problem = Verify("BlankingDistanceInCm", control);
            break;
        case kUserTemperatureEdit:
            s.SetUserTemperature(TemperatureCelsius(typed, metric));
            problem = Verify("UserTemperature", control);
            break;
        case kSalinityEdit:
            s.SetUserSalinity(typed);
            problem = Verify("UserSalinity", control);
            break;
        default:
            return std::nullopt;
    }
    if (!problem) {
        SystemSettingsValues now = Load();
        shown = *Field(now, control);
    }
    return problem;
}

SaveResult SystemSettingsModel::FieldEdited(int control, SystemSettingsValues& values) {
    std::string* text = Field(values, control);
    if (text == nullptr || SetupReadOnly(draft_.System()))
        return std::nullopt;
    SystemSettingsValues shown = Load();
    if (*text == *Field(shown, control))
        return std::nullopt;  // as the draft shows it: nothing new to store
    std::string stored;
    if (SaveResult problem = StoreField(control, *text, stored))
        return problem;
    *text = stored;
    if (control == kMaximumDepthEdit) {
        COrvSystem& s = draft_.System();
        OrvCellChoice choice;
        if (ChooseCellsFromDepth(s, choice)) {
            s.SetNumberOfCells(choice.numberOfCells);
            s.SetCellSizeInCm(s.IsPulseCoherent() ? choice.cellSizeCm * 10 : choice.cellSizeCm);
            s.SetBlankingDistanceInCm(choice.blankingCm);
            shown = Load();
            values.numberOfCells = shown.numberOfCells;
            values.cellSize = shown.cellSize;
            values.blanking = shown.blanking;
        }
    }
    return std::nullopt;
}

SaveResult SystemSettingsModel::Save(const SystemSettingsValues& values) {
    COrvSystem& s = draft_.System();
    if (SetupReadOnly(s))
        return std::nullopt;
    // What the operator changed is judged against what was shown before any of it is stored:
    // the cells a new maximum depth chooses are not then overwritten by the texts shown before.
    SystemSettingsValues shown = Load();
    SystemSettingsValues typed = values;
    SystemSettingsValues edited = values;
    for (int control : kTextFields) {
        if (*Field(typed, control) == *Field(shown, control))
            continue;
        *Field(edited, control) = *Field(typed, control);
        if (SaveResult problem = FieldEdited(control, edited))
            return problem;
    }
    static constexpr std::pair<const char*, int> kChecks[] = {
        {"EstimatedDepth", kMaximumDepthEdit},
        {"NumberOfCells", kNumberOfCellsEdit},
        {"CellSizeInCm", kCellSizeEdit},
        {"BlankingDistanceInCm", kBlankingEdit},
        {"AbsoluteProfilingRange", kNumberOfCellsEdit},
        {"UserTemperature", kUserTemperatureEdit},
        {"UserSalinity", kSalinityEdit},
    };
    for (const auto& [name, control] : kChecks) {
        if (SaveResult problem = Verify(name, control))
            return problem;
    }
    // A choice is stored when it differs from what is stored (an absent key stays absent).
    if ((values.temperatureMode == 0 || values.temperatureMode == 1) &&
        values.temperatureMode != s.TemperatureMode())
        s.SetTemperatureMode(static_cast<std::uint8_t>(values.temperatureMode));
    if (SaveResult problem = Verify("TemperatureMode", kTemperatureModeCombo))
        return problem;
    if ((values.coordinateSystem == 0 || values.coordinateSystem == 1) &&
        values.coordinateSystem + 1 != s.CoordinateSystem())
        s.SetCoordinateSystem(static_cast<std::uint8_t>(values.coordinateSystem + 1));
    std::uint8_t bottomTrack = 0;
    if (s.BottomTrackInstalled() != 0)
        bottomTrack = values.shallowWater == 1 ? 2 : (s.BottomTrack() != 0 ? 1 : 0);
    if (bottomTrack != s.BottomTrack())
        s.SetBottomTrack(bottomTrack);
    CommitDraft(context_, draft_);
    return std::nullopt;
}

}  // namespace tarvik
