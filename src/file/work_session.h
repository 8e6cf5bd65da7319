#pragma once
// The work session: opens and closes measurement files, pulls real-time records into the
// measurement and resets it. It owns the instrument system object and the data document, and
// keeps two file names: the file opened for review and the recording being made.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/collection.h"
#include "file/measurement_file.h"
#include "file/rating_curve.h"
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
    // A wait the operator cannot shorten (a backup still being written at closing): called
    // about every 100 ms with what is waited for while it lasts, then once with an empty text.
    std::function<void(const std::string& text)> waitProgress;
};

class WorkSession {
  public:
    explicit WorkSession(ErrorChannel errors = {}, WorkSessionUi ui = {});
    WorkSession(const WorkSession&) = delete;
    WorkSession& operator=(const WorkSession&) = delete;

    COrvProcessedData& Data() { return data_; }
    COrvSystem& System() { return system_; }
    // The rating curve last loaded in the viewer; opening or closing measurements keeps it.
    RatingCurve& Rating() { return rating_; }
    CMeasurementFile& File() { return file_; }
    const CMeasurementFile& File() const { return file_; }
    void SetUi(WorkSessionUi ui) { ui_ = std::move(ui); }

    // Reads the file into a document of its own first (unless the session holds no measurement,
    // see OpenIntoEmptySession): one that cannot be read is reported and leaves the current
    // measurement open as it was. Otherwise closes the current measurement
    // (and ends a recording's claim on the saves), then opens the file; with program settings
    // their "Fields" node is applied and their "Display"/"UnitSystem" becomes the unit system.
    // An empty name returns false at once, closing nothing.
    bool OpenFileEx(const std::string& name, const CollectionPtr& programSettings);
    // The two halves of OpenFileEx, for callers with questions of their own in between: the
    // trial read (its failure raised through the error channel), and the open itself, which
    // reports again only what a second read of the same file finds wrong.
    bool CheckReadable(const std::string& name);
    bool OpenCheckedFile(const std::string& name, const CollectionPtr& programSettings);
    bool OpenFile(const std::string& name) { return OpenFileEx(name, nullptr); }
    // Whether a failed open would lose anything: a file opened or being recorded, a profile, a
    // station, a photo or an unsaved change.
    bool HoldsMeasurement() const;
    // The open for a session that holds no measurement, with one read of the file: there is
    // nothing for a trial read to keep. A file that cannot be read is reported as OpenFileEx
    // reports it and leaves the session as it was, its instrument settings included.
    bool OpenIntoEmptySession(const std::string& name, const CollectionPtr& programSettings);

    // Asks to save a modified measurement (to SaveFileName(), without the ".tvk" copy), keeps
    // the user's field display settings in the program settings' "Fields" node, finishes the
    // backups being written, then empties the measurement. False, with the measurement kept, when
    // the save was wanted and failed.
    bool CloseFile(const CollectionPtr& programSettings);
    // The question of CloseFile alone, for callers that must know before they close anything
    // else: false when the save was wanted and failed. An answered No counts as answered (the
    // measurement is no longer marked as changed, so closing does not ask again).
    bool SaveChangesIfWanted();

    // Writes the measurement through the file layer and keeps the outcome: a refused save marks
    // the measurement as changed (so that closing asks) and is kept as the unsaved problem
    // until a save succeeds or the measurement is emptied.
    bool Save(const std::string& path, bool makeBackup);
    struct SaveProblem {
        std::string path;     // the file that could not be written
        std::string message;  // what the file layer reported, its reason included
    };
    const std::optional<SaveProblem>& UnsavedProblem() const { return problem_; }
    // The measurement was emptied or replaced: its problem goes with it.
    void ForgetUnsavedProblem() { problem_.reset(); }

    // Waits for the backups still being written (the wait cursor, and the wait progress when it
    // lasts), then reports those that failed through the error channel.
    void FinishBackups();
    // Reports the backups that failed since the last report; the others are left to finish.
    void ReportBackups() { file_.ReportBackups(); }

    // Empties the measurement, rebuilds the field vocabulary and raises the data-changed event.
    void Reset();

    // The program settings' "Display"/"UnitSystem" (1 metric, 0 English; without it the
    // instrument settings' own) becomes the unit system of the instrument settings and the display
    // unit of every field. Whatever rebuilds the field tables or changes that setting calls this,
    // so that panels, graphs, the cross-section and the data page all show the same units.
    void ApplyUnitSystem(const CollectionPtr& programSettings);
    // The same for a unit system chosen by the caller (1 metric, 0 English).
    void UseUnitSystem(int units);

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
    // After a save to another file (Save As): the opened file is that one from now on.
    void SetOpenedFileName(std::string name) { opened_ = std::move(name); }
    // A finished measurement is reviewed like an opened one: the recording name moves over.
    void FinishRecording();

    // Where saves other than the workflow's go: the recording while one is being made (never
    // over the file opened for review), else the opened file.
    const std::string& SaveFileName() const { return recording_.empty() ? opened_ : recording_; }

  private:
    void WaitCursor(bool on) const;
    // The wait cursor for as long as it lives, whichever way the work ends.
    struct WaitCursorScope {
        const WorkSession& session;
        explicit WaitCursorScope(const WorkSession& s) : session(s) { session.WaitCursor(true); }
        ~WaitCursorScope() { session.WaitCursor(false); }
        WaitCursorScope(const WaitCursorScope&) = delete;
        WaitCursorScope& operator=(const WaitCursorScope&) = delete;
    };

    ErrorChannel errors_;
    // While set, the file layer's messages are kept here instead of being shown.
    std::optional<std::vector<RaisedError>> heldErrors_;
    COrvSystem system_;
    COrvProcessedData data_;
    RatingCurve rating_;
    CMeasurementFile file_;
    WorkSessionUi ui_;
    IWorkSessionLink* link_ = nullptr;
    std::string opened_;
    std::string recording_;
    std::string statusText_;
    std::string lastFileError_;  // the file layer's last message, for the unsaved problem
    std::optional<SaveProblem> problem_;
};

}  // namespace tarvik
