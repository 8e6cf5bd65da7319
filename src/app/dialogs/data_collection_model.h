#pragma once
// "Data Collection Settings" without its window: recording method, averaging time, the
// instrument's output file name and the folder for new measurement files, edited in a draft of
// the measurement's trees and checked by the setup verifier. The command writes the setup to
// the instrument after OK.
#include <string>

#include "app/dialogs/settings_draft.h"
#include "components/field_problem.h"

namespace tarvik {

struct DialogContext;

enum DataCollectionControl : int {
    kRecordingMethodCombo = 1005,
    kAveragingTimeEdit = 1009,
    kAveragingTimeSpin = 1046,
    kOutputFileEdit = 1010,
    kOutputFolderEdit = 1011,
    kChangeFolderButton = 228,
    kDeclinationEdit = 1007,  // hidden
};

// Every averaged profile is one of this many seconds; an averaging time is a whole number of
// them, and the instrument counts them in 8 bits.
inline constexpr int kProfileSeconds = 5;
inline constexpr int kMaxAveragingSeconds = 255 * kProfileSeconds;
inline constexpr const char* kAveragingTimeRule =
    "The averaging time must be a multiple of 5 seconds\nfrom 5 to 1275 seconds.";
inline constexpr const char* kUnableToCreateDirectory = "Unable to create directory";
inline constexpr const char* kFolderChooserTitle = "Select folder for output files";
inline constexpr const char* kFolderChooserPrompt =
    "Select folder where realtime output files will be written";

struct DataCollectionValues {
    int recordingMethod = 1;    // 0 general, 1 discharge
    std::string averagingTime;  // seconds, as typed
    std::string outputFile;     // the instrument's deployment name
    std::string outputFolder;   // where new measurement files go
    std::string declination;    // degrees; the field is not shown
    bool operator==(const DataCollectionValues&) const = default;
};

struct DataCollectionView {
    bool readOnly = false;
    std::string note;           // why the inputs are read-only
    std::string averagingNote;  // what the typed averaging time is stored as
};

class DataCollectionModel {
  public:
    explicit DataCollectionModel(const DialogContext& context);

    DataCollectionValues Load() const;
    DataCollectionView View(const DataCollectionValues& values) const;
    // The averaging time one step of the spin control up (+1) or down (-1): the next multiple
    // of the profile interval within the instrument's range.
    static std::string StepAveragingTime(const std::string& text, int steps);
    // After editing finished at a control: its rule, without storing anything.
    SaveResult FieldEdited(int control, const DataCollectionValues& values) const;
    // OK: the fields in order, stopping at the first refusal; then one commit, and the output
    // folder made and kept in the program settings. Read-only, nothing is stored.
    SaveResult Save(const DataCollectionValues& values);

  private:
    // Whole seconds of an accepted averaging time; none when the rule refuses it.
    static std::optional<int> AveragingSeconds(const std::string& text);
    SaveResult Verify(const char* name, int control);

    const DialogContext& context_;
    SettingsDraft draft_;
};

}  // namespace tarvik
