#include "file/work_session.h"

#include "components/collection_nodes.h"
#include "components/text_format.h"
#include "components/units.h"

namespace tarvik {

WorkSession::WorkSession(ErrorChannel errors, WorkSessionUi ui)
    : errors_(std::move(errors)),
      file_(data_, system_,
            [this](const RaisedError& e) {
                lastFileError_ = e.Text();
                if (heldErrors_)
                    heldErrors_->push_back(e);
                else if (errors_)
                    errors_(e);
            }),
      ui_(std::move(ui)) {
    data_.SetInstrumentTrees(system_.System(), system_.Settings());
}

void WorkSession::WaitCursor(bool on) const {
    if (ui_.waitCursor)
        ui_.waitCursor(on);
}

bool WorkSession::OpenFileEx(const std::string& name, const CollectionPtr& programSettings) {
    if (name.empty())
        return false;
    if (!HoldsMeasurement())
        return OpenIntoEmptySession(name, programSettings);
    return CheckReadable(name) && OpenCheckedFile(name, programSettings);
}

bool WorkSession::CheckReadable(const std::string& name) {
    if (name.empty())
        return false;
    const WaitCursorScope wait(*this);
    COrvSystem system;
    COrvProcessedData data;
    data.SetInstrumentTrees(system.System(), system.Settings());
    CMeasurementFile trial(data, system, [this](const RaisedError& e) {
        if (errors_)
            errors_(e);
    });
    return trial.LoadMeasurement(name);
}

bool WorkSession::OpenCheckedFile(const std::string& name, const CollectionPtr& programSettings) {
    if (name.empty())
        return false;
    const WaitCursorScope wait(*this);

    if (!CloseFile(programSettings))
        return false;
    // The recording is closed with the rest: what is opened (or, on failure, the emptied
    // measurement) must never be saved over it.
    recording_.clear();
    // The instrument trees may have been replaced by a settings dialog's copy-back.
    data_.SetInstrumentTrees(system_.System(), system_.Settings());
    const CollectionPtr fields = programSettings ? programSettings->CreateNode("Fields") : nullptr;
    // The trial read told the user what there was to tell; a second read says more only when
    // the file changed in between and now fails.
    heldErrors_.emplace();
    const bool opened = file_.OpenMeasurement(name, fields);
    std::vector<RaisedError> held = std::move(*heldErrors_);
    heldErrors_.reset();
    if (!opened) {
        for (const RaisedError& e : held) {
            if (errors_)
                errors_(e);
        }
        // The file opened before is closed now: a later save must not write what was read of
        // this one over it.
        opened_.clear();
        return false;
    }
    opened_ = name;
    ApplyUnitSystem(programSettings);
    return true;
}

bool WorkSession::HoldsMeasurement() const {
    return !opened_.empty() || !recording_.empty() || data_.ProfileCount() > 0 ||
           data_.StationCount() > 0 || !data_.Photos().empty() || data_.Changed();
}

bool WorkSession::OpenIntoEmptySession(const std::string& name,
                                       const CollectionPtr& programSettings) {
    // The read replaces the instrument settings before it can fail: they are put back after.
    COrvSystem before;
    before.CopyFrom(system_);
    if (OpenCheckedFile(name, programSettings))
        return true;
    system_.CopyFrom(before);
    Reset();
    ApplyUnitSystem(programSettings);
    return false;
}

void WorkSession::ApplyUnitSystem(const CollectionPtr& programSettings) {
    const CollectionPtr display = ChildNode(programSettings, "Display");
    // Without the setting the instrument settings keep theirs (a file's own, say); the fields
    // follow it all the same.
    UseUnitSystem(display ? display->Read<std::uint8_t>("UnitSystem", 1) : system_.UnitSystem());
}

void WorkSession::UseUnitSystem(int units) {
    // Stored as the 0 or 1 it reads as, in the instrument settings and the measurement.
    const int system = IsMetricUnitSystem(units) ? 1 : 0;
    system_.SetUnitSystem(static_cast<std::int16_t>(system));
    data_.SetUnitSystem(system);
}

bool WorkSession::SaveChangesIfWanted() {
    if (!data_.Changed())
        return true;
    const std::string target = SaveFileName();
    // Without any name there is nothing to save to; the question would have no answer.
    if (target.empty() || !ui_.askYesNo)
        return true;
    if (!ui_.askYesNo(Format("Do you want to save the changes you made to %s?", target),
                      "Save changes?")) {
        data_.SetChanged(false);
        return true;
    }
    data_.SetInstrumentTrees(system_.System(), system_.Settings());
    return Save(target, false);
}

bool WorkSession::Save(const std::string& path, bool makeBackup) {
    // What went wrong with the last backups is told before this save's own news.
    file_.ReportBackups();
    lastFileError_.clear();
    if (file_.SaveMeasurement(path, makeBackup)) {
        problem_.reset();
        return true;
    }
    // What is in memory is now the only copy of what the file lacks.
    data_.SetChanged(true);
    problem_ = SaveProblem{path, lastFileError_};
    return false;
}

bool WorkSession::CloseFile(const CollectionPtr& programSettings) {
    if (!SaveChangesIfWanted())
        return false;
    if (programSettings && data_.ProfileCount() >= 1) {
        const CollectionPtr fields = programSettings->CreateNode("Fields");
        data_.ProfileFields().SaveFieldSettings(*fields->CreateNode("Samples"));
        data_.CellFields().SaveFieldSettings(*fields->CreateNode("Profiles"));
    }
    FinishBackups();
    data_.Reset();
    file_.ForgetIntegrity();
    ForgetUnsavedProblem();
    return true;
}

void WorkSession::FinishBackups() {
    if (file_.WritingBackups()) {
        const WaitCursorScope wait(*this);
        bool shown = false;
        file_.WaitForBackups([&] {
            if (!ui_.waitProgress)
                return;
            ui_.waitProgress("Writing the backup copy of the measurement...");
            shown = true;
        });
        if (shown)
            ui_.waitProgress({});
    }
    file_.ReportBackups();
}

void WorkSession::Reset() {
    data_.SetInstrumentTrees(system_.System(), system_.Settings());
    data_.Reset();
    file_.ForgetIntegrity();
    ForgetUnsavedProblem();
    const RecordConfiguration& config = data_.Configuration();
    data_.BuildFieldTables(0, static_cast<std::size_t>(std::max(config.CellRows(), 0)),
                           config.beams, config.bottomTrackMode);
    data_.Events().OnSampleDataEvent(kEventDataSet, 0, 0);
}

bool WorkSession::ReadRealtimeData(int& count, int maximum) {
    count = link_ ? link_->TakeRecords(maximum) : 0;
    return true;
}

bool WorkSession::StartDataCollection() {
    if (!link_)
        return false;
    WaitCursor(true);
    bool ok = link_->WriteSetup() && link_->StartCollection();
    if (!ok)
        statusText_ = link_->LastError();
    WaitCursor(false);
    return ok;
}

bool WorkSession::StopDataCollection() {
    if (!link_ || !link_->IsCollecting())
        return true;
    WaitCursor(true);
    const bool ok = link_->StopCollection();
    if (!ok)
        statusText_ = link_->LastError();
    WaitCursor(false);
    return ok;
}

std::optional<std::string> WorkSession::RecordingFileName() const {
    if (recording_.empty())
        return std::nullopt;
    return recording_;
}

void WorkSession::FinishRecording() {
    opened_ = std::move(recording_);
    recording_.clear();
}

}  // namespace tarvik
