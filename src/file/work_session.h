#pragma once
// The work session: opens and closes measurement files, pulls real-time records into the
// measurement and resets it. It owns the instrument system object and the data document, and
// keeps two file names: the file opened for review and the recording being made.
#include <functional>
#include <optional>
#include <string>

#include "components/collection.h"
#include "file/measurement_file.h"
#include "file/work_session_link.h"
#include "instrument/orv_system.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

inline constexpr int kMaxRecordsPerRead = 999999;

// What the work session asks of the user interface; unset callbacks do nothing (an unset
// question is answered No).
struct WorkSessionUi {
    // A Yes/No question with a fixed text and caption; true for Yes.
    std::function<bool(const std::string& text, const std::string& caption)> askYesNo;
    std::function<void(bool on)> waitCursor;
};

class WorkSession {
  public:
    explicit WorkSession(ErrorChannel errors = {}, WorkSessionUi ui = {});
    WorkSession(const WorkSession&) = delete;
    WorkSession& operator=(const WorkSession&) = delete;

    COrvProcessedData& Data() { return data_; }
    COrvSystem& System() { return system_; }
    CMeasurementFile& File() { return file_; }
    const CMeasurementFile& File() const { return file_; }
    void SetUi(WorkSessionUi ui) { ui_ = std::move(ui); }

    // Closes the current measurement (and ends a recording's claim on the saves), then opens
    // the file; with program settings their "Fields" node is applied and their
    // "Display"/"UnitSystem" becomes the unit system. An empty name returns false at once,
    // closing nothing.
    bool OpenFileEx(const std::string& name, const CollectionPtr& programSettings);
    bool OpenFile(const std::string& name) { return OpenFileEx(name, nullptr); }

    // Asks to save a modified measurement (to SaveFileName(), without the ".tvk" copy), keeps
    // the user's field display settings in the program settings' "Fields" node, then empties
    // the measurement. False, with the measurement kept, when the save was wanted and failed.
    bool CloseFile(const CollectionPtr& programSettings);

    // Empties the measurement, rebuilds the field vocabulary and raises the data-changed event.
    void Reset();

    // The program settings' "Display"/"UnitSystem" (1 metric, 0 English; without it the
    // instrument settings' own) becomes the unit system of the instrument settings and the display
    // unit of every field. Whatever rebuilds the field tables or changes that setting calls this,
    // so that panels, graphs, the cross-section and the data page all show the same units.
    void ApplyUnitSystem(const CollectionPtr& programSettings);

    // Moves up to `maximum` pending real-time records into the measurement and drops the rest;
    // `count` gets the number moved.
    bool ReadRealtimeData(int& count, int maximum = kMaxRecordsPerRead);

    // Starts and stops data collection through the communicator; the status text receives its
    // error text on failure. Without a communicator attached nothing can start (false) and
    // nothing is collecting (stopping gives true).
    bool StartDataCollection();
    bool StopDataCollection();
    void SetLink(IWorkSessionLink* link) { link_ = link; }
    const std::string& StatusText() const { return statusText_; }

    // The recording file name: nullopt when empty.
    std::optional<std::string> RecordingFileName() const;
    void SetRecordingFileName(std::string name) { recording_ = std::move(name); }
    const std::string& OpenedFileName() const { return opened_; }
    // A finished measurement is reviewed like an opened one: the recording name moves over.
    void FinishRecording();

    // Where saves other than the workflow's go: the recording while one is being made (never
    // over the file opened for review), else the opened file.
    const std::string& SaveFileName() const { return recording_.empty() ? opened_ : recording_; }

  private:
    void WaitCursor(bool on) const;

    COrvSystem system_;
    COrvProcessedData data_;
    CMeasurementFile file_;
    WorkSessionUi ui_;
    IWorkSessionLink* link_ = nullptr;
    std::string opened_;
    std::string recording_;
    std::string statusText_;
};

}  // namespace tarvik
