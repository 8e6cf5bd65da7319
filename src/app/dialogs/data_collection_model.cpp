#include "app/dialogs/data_collection_model.h"

#include <cmath>
#include <filesystem>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/instrument_setup.h"
#include "components/text_format.h"
#include "export/export_folder.h"

namespace tarvik {

DataCollectionModel::DataCollectionModel(const DialogContext& context)
    : context_(context), draft_(*context.system) {}

DataCollectionValues DataCollectionModel::Load() const {
    const COrvSystem& s = draft_.System();
    DataCollectionValues v;
    const int mode = s.DischargeMode();
    v.recordingMethod = mode == 0 || mode == 1 ? mode : -1;
    // What is stored: profiles per burst times the profile's interval (tenths of a second in
    // pulse-coherent mode), so that 5 s reads back as 5 s.
    const double interval = s.AveragingInterval() * (s.IsPulseCoherent() ? 0.1 : 1.0);
    const double seconds = interval * std::max(s.ProfilesPerBurst(), 1);
    v.averagingTime =
        Format(std::fabs(seconds - std::round(seconds)) < 1e-9 ? "%.0f" : "%.1f", seconds);
    v.outputFile = s.DeploymentName();
    v.outputFolder = context_.outputFolder.string();
    v.declination = Format("%.2f", s.MagneticDeclination());
    return v;
}

std::optional<int> DataCollectionModel::AveragingSeconds(const std::string& text) {
    const double t = TypedNumber(text);
    if (t != std::trunc(t) || t < kProfileSeconds || t > kMaxAveragingSeconds)
        return std::nullopt;
    const int seconds = static_cast<int>(t);
    if (seconds % kProfileSeconds != 0)
        return std::nullopt;
    return seconds;
}

DataCollectionView DataCollectionModel::View(const DataCollectionValues& values) const {
    DataCollectionView view;
    view.readOnly = SetupReadOnly(draft_.System());
    view.note = SetupReadOnlyNote(draft_.System());
    if (const std::optional<int> seconds = AveragingSeconds(values.averagingTime)) {
        const int profiles = *seconds / kProfileSeconds;
        view.averagingNote = Format(profiles == 1 ? "%d profile of %d s" : "%d profiles of %d s",
                                    profiles, kProfileSeconds);
    }
    return view;
}

std::string DataCollectionModel::StepAveragingTime(const std::string& text, int steps) {
    const double t = TypedNumber(text);
    // From a value between two multiples, the first step reaches the nearer one that way.
    double next = steps > 0 ? std::floor(t / kProfileSeconds + 1e-9) + steps
                            : std::ceil(t / kProfileSeconds - 1e-9) + steps;
    next =
        std::clamp(next * kProfileSeconds, double{kProfileSeconds}, double{kMaxAveragingSeconds});
    return Format("%.0f", next);
}

SaveResult DataCollectionModel::FieldEdited(int control, const DataCollectionValues& values) const {
    if (SetupReadOnly(draft_.System()))
        return std::nullopt;
    if (control == kAveragingTimeEdit && values.averagingTime != Load().averagingTime &&
        !AveragingSeconds(values.averagingTime)) {
        return FieldProblem{kAveragingTimeEdit, kAveragingTimeRule};
    }
    return std::nullopt;
}

SaveResult DataCollectionModel::Verify(const char* name, int control) {
    std::string message;
    if (draft_.Verifier().Verify(name, message))
        return std::nullopt;
    return FieldProblem{control, message};
}

SaveResult DataCollectionModel::Save(const DataCollectionValues& values) {
    COrvSystem& s = draft_.System();
    if (SetupReadOnly(s))
        return std::nullopt;
    // Only what the operator changed is stored: a text rounded for display (or the hidden
    // declination) is not read back over the value it came from.
    const DataCollectionValues shown = Load();
    if (values.recordingMethod != shown.recordingMethod &&
        (values.recordingMethod == 0 || values.recordingMethod == 1))
        s.SetDischargeMode(values.recordingMethod);
    if (values.averagingTime != shown.averagingTime) {
        const std::optional<int> seconds = AveragingSeconds(values.averagingTime);
        if (!seconds)
            return FieldProblem{kAveragingTimeEdit, kAveragingTimeRule};
        const std::int16_t interval = s.IsPulseCoherent() ? kProfileSeconds * 10 : kProfileSeconds;
        s.SetProfilesPerBurst(*seconds / kProfileSeconds);
        s.SetAveragingInterval(interval);
        s.SetProfilingInterval(interval);
    }
    if (values.declination != shown.declination) {
        const double degrees = TypedNumber(values.declination);
        if (degrees < -360.0 || degrees > 360.0) {
            return FieldProblem{
                kDeclinationEdit,
                Format("Magnetic declination should be in\nthe range of %5.1f to %5.1f deg.",
                       -360.0, 360.0)};
        }
        s.SetMagneticDeclination(degrees);
    }
    if (values.outputFile != shown.outputFile)
        s.SetDeploymentName(values.outputFile);
    if (SaveResult problem = Verify("DeploymentName", kOutputFileEdit))
        return problem;
    if (SaveResult problem = Verify("AveragingInterval", kAveragingTimeEdit))
        return problem;
    // The export folder's rule: an absolute path to a folder (not a file), made when missing.
    std::string error;
    if (!PrepareExportFolder(std::filesystem::path(values.outputFolder), error))
        return FieldProblem{kOutputFolderEdit, kUnableToCreateDirectory};
    if (values.outputFolder != shown.outputFolder && context_.programSettings) {
        context_.programSettings->CreateNode("Measurement")
            ->SetItem("OutputFolder", Variant(values.outputFolder));
    }
    CommitDraft(context_, draft_);
    return std::nullopt;
}

}  // namespace tarvik
