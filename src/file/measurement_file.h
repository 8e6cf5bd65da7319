#pragma once
// The measurement file (.tds): a compound file holding the data session ("DataSession"), the
// user journal ("CollectionUserJournal") and the site photos ("Images"). Saving writes the whole
// file to a temporary beside it and renames it into place, so the previous file stays intact
// until the new one is complete; it can also leave a read-only ".tvk" copy. The layout is in
// docs/measurement-file-format.md.
//
// Both operations report a failure by raising one message through the error channel and
// returning false.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "components/collection.h"
#include "file/backup_writer.h"
#include "file/data_session.h"
#include "file/measurement_file_error.h"
#include "file/stored_value_bounds.h"
#include "instrument/orv_system.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

inline constexpr const char* kDataSessionElement = "DataSession";
inline constexpr const char* kJournalElement = "CollectionUserJournal";
inline constexpr const char* kImagesElement = "Images";

// The backup beside a measurement file: its ".tds" extension (any case) replaced by ".tvk", or
// ".tvk" appended to a name without that extension (never the file itself).
std::filesystem::path BackupPathFor(const std::filesystem::path& path);

// What opening found about a file's soundness: whether its streams are as they were saved, and
// the stored values refused as impossible (looked for when the streams are not known sound).
struct FileIntegrity {
    StreamIntegrity streams = StreamIntegrity::NotRecorded;
    std::vector<std::string> differing;  // the streams that differ
    std::vector<RefusedValue> refused;

    // Damaged, changed outside the program, or holding values that cannot be.
    bool Damaged() const { return streams == StreamIntegrity::Differs || !refused.empty(); }
};

// What the user is told about a damaged file (empty for a sound one): the file was damaged or
// changed outside the program, which streams differ, and each refused value with its station.
std::string IntegrityNotice(const std::string& path, const FileIntegrity& integrity);

class CMeasurementFile {
  public:
    CMeasurementFile(COrvProcessedData& data, COrvSystem& system, ErrorChannel errors)
        : data_(data), system_(system), errors_(std::move(errors)) {}

    // Writes the measurement; with makeBackup the read-only ".tvk" copy of the committed file
    // follows on the backup writer's thread (see ReportBackups, WaitForBackups). Clears the
    // measurement's changed flag on success.
    bool SaveMeasurement(const std::string& path, bool makeBackup);
    // CPU seconds spent in SaveMeasurement so far and on its backups: what the whole-file saves
    // cost, to be told apart from the rest of a measurement's work.
    double SaveCpuSeconds() const { return saveCpuSeconds_ + backups_.CpuSeconds(); }

    // Raises, on the calling thread, one creation message for each backup that could not be
    // written since the last call (none for one a later copy replaced).
    void ReportBackups();
    // Returns once every backup queued is written or failed (see BackupWriter::Wait).
    void WaitForBackups(const std::function<void()>& waiting = {}) { backups_.Wait(waiting); }
    bool WritingBackups() const { return backups_.Busy(); }
    BackupWriter& Backups() { return backups_; }

    // Reads a measurement into the data document and the instrument settings object, then
    // marks it as loaded from a file, applies the program's field settings ("Samples" and
    // "Profiles" of `programFields`; none when null), reprocesses all profiles and raises the
    // data-changed event. On failure the document keeps what was loaded before the failing step.
    bool OpenMeasurement(const std::string& path, const CollectionPtr& programFields);

    // The two halves of OpenMeasurement: reading the file (the document then holds the stored
    // values as they are), and what follows a successful read.
    bool LoadMeasurement(const std::string& path);
    void FinishOpening(const CollectionPtr& programFields);

    // What the last successful open found; a file with no checksums and no impossible value
    // is not "damaged", only not verified.
    const FileIntegrity& Integrity() const { return integrity_; }
    // The measurement that was opened is gone.
    void ForgetIntegrity() { integrity_ = FileIntegrity{}; }

    // The program version every save writes as the instrument setting "ApplicationVersion";
    // empty (the default) leaves the stored version as it is.
    void SetProgramVersion(std::string version) { programVersion_ = std::move(version); }

    // Makes the data sessions; the data-session component can fail to be created.
    using SessionFactory = std::function<std::unique_ptr<DataSession>()>;
    void SetSessionFactory(SessionFactory factory) { sessionFactory_ = std::move(factory); }

  private:
    bool Save(const std::string& path, bool makeBackup);
    void Raise(std::string message, std::string second = {}, std::string third = {});
    void RaiseBackupFailure(const std::filesystem::path& backup, int errorNumber);
    bool BuildSession(DataSession& session);
    bool LoadTables(const DataSession& session, const std::string& name, bool raw,
                    const CollectionPtr& fieldSettings);
    void DefineFields(TableKind kind, const SessionTable& table, const CollectionPtr& saved);
    void SavePhotos(StorageWriter& root) const;
    bool LoadPhotos(const StorageReader& root);
    void EnsureStationRows();

    COrvProcessedData& data_;
    COrvSystem& system_;
    ErrorChannel errors_;
    SessionFactory sessionFactory_;
    std::string programVersion_;
    double saveCpuSeconds_ = 0.0;
    FileIntegrity integrity_;
    // The journal is saved after every station and mostly grows at its end.
    CollectionEncoder journalEncoder_;
    BackupWriter backups_;
};

}  // namespace tarvik
