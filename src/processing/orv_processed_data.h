#pragma once
// The data document of a measurement: stations, the raw and processed profile tables, the
// station table, the raw, processed and station cell tables, the per-profile user overrides
// and the sample-data event. Every other part reads values here by field name.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/collection.h"
#include "components/missing_value.h"
#include "components/units.h"
#include "fields/column_range.h"
#include "fields/column_table.h"
#include "fields/field_table.h"
#include "instrument/record_configuration.h"
#include "instrument/sample_sink.h"
#include "processing/override_index.h"
#include "processing/processing_params.h"
#include "processing/processing_store.h"
#include "processing/profiling_setup.h"
#include "processing/sample_data_event.h"
#include "processing/station_inputs.h"
#include "processing/station_sums.h"

namespace tarvik {

// The node of a journal entry's "SampleData" that lists the profiles left out of their
// stations (items "%d", value 1). No field bears this name.
inline constexpr const char* kLeftOutNode = "ProfileLeftOut";

inline constexpr std::int32_t kNoProfile = kMissingRaw;

struct StationEntry {
    std::int32_t startProfile = kNoProfile;
    std::int32_t endProfile = kNoProfile;
    double location = 0.0;  // m along the section
    // Records that came whole but held impossible values or an out-of-sequence profile number.
    std::int32_t refusedRecords = 0;
    // The profiling setup the station is measured with, kept from the start of its collection;
    // none in files that hold none (the setup in force stands in).
    std::optional<ProfilingSetup> setup = std::nullopt;
    bool operator==(const StationEntry&) const = default;
};

struct Photo {
    std::string name;
    std::vector<std::uint8_t> image;  // JPEG bytes
};

enum class TableKind { Profile, Cell };

class COrvSystem;

class COrvProcessedData : public ISampleSink {
  public:
    COrvProcessedData();
    COrvProcessedData(const COrvProcessedData&) = delete;
    COrvProcessedData& operator=(const COrvProcessedData&) = delete;

    // --- instrument settings ---
    // The instrument system tree ("Conf", "Setup", "Options", ...) and the settings tree
    // ("Standard", "Processing", ...). Both are shared with the instrument system object.
    void SetInstrumentTrees(CollectionPtr system, CollectionPtr settings);
    // Reads both trees through the instrument system object from now on (it may replace its
    // trees); the object must outlive the document or be detached with nullptr.
    void SetSystem(const COrvSystem* system);
    // The attached instrument system object, nullptr when the trees were given directly.
    const COrvSystem* OrvSystem() const { return orvSystem_; }
    const CollectionPtr& SystemTree() const;
    const CollectionPtr& SettingsTree() const;
    // Rereads the record configuration (done at every processing pass and at AppendSample).
    void ReadParameters() override;
    const RecordConfiguration& Configuration() const override { return config_; }

    // --- fields ---
    UnitCatalogue& Units() { return units_; }
    CFieldTable& ProfileFields() { return profileFields_; }
    const CFieldTable& ProfileFields() const { return profileFields_; }
    CFieldTable& CellFields() { return cellFields_; }
    const CFieldTable& CellFields() const { return cellFields_; }
    // Adds the field to its field table and a column per field column to every table of that
    // kind; a duplicate name adds nothing. `rows` sizes tables that hold no column yet.
    void AddField(TableKind kind, const FieldDefinition& def, std::size_t rows);
    // Defines a field restored from a file (saved settings node, stored column count).
    bool LoadField(TableKind kind, std::string_view name, std::string_view storageUnit,
                   std::string_view displayUnit, const CollectionPtr& saved, int columns);
    // The whole vocabulary, in order; existing fields keep their settings.
    void BuildFieldTables(std::size_t profileRows, std::size_t cellRows, int beams,
                          int bottomTrackMode);
    // Profile field first, then cell field; nullptr when neither table has it.
    CField* FindField(std::string_view name);
    // 1 metric, 0 English: stored as "Standard"/"UnitSystem" and applied to every field.
    void SetUnitSystem(int unitSystem);
    // Range of a profile field over the processed profile table.
    bool GetColumnRange(std::string_view field, int maxColumns, ColumnRange& range) const;
    // Range of a cell field over every station cell table.
    ColumnRange GetStationCellRange(std::string_view field, int maxColumns) const;

    // --- tables ---
    // A table taken through a non-const accessor counts as changed (see Revision): readers
    // take the const ones, and a writer takes the table again after each processing pass
    // rather than keeping the reference.
    CColumnTable& RawProfiles() { return Touched(rawProfiles_); }
    const CColumnTable& RawProfiles() const { return rawProfiles_; }
    CColumnTable& Profiles() { return Touched(profiles_); }  // processed
    const CColumnTable& Profiles() const { return profiles_; }
    CColumnTable& StationTable() { return Touched(stationTable_); }
    const CColumnTable& StationTable() const { return stationTable_; }
    int ProfileCount() const { return static_cast<int>(profiles_.Rows()); }
    int CellTableCount() const { return static_cast<int>(cells_.size()); }
    CColumnTable& RawCells(int profile) { return Touched(*rawCells_[Index(profile)]); }
    const CColumnTable& RawCells(int profile) const { return *rawCells_[Index(profile)]; }
    CColumnTable& Cells(int profile) { return Touched(*cells_[Index(profile)]); }  // processed
    const CColumnTable& Cells(int profile) const { return *cells_[Index(profile)]; }
    // Every cell table keeps the row count it was made with (the cell rows of the configuration
    // at that time), so tables of different profiles may differ after a configuration change.
    int StationCellTableCount() const { return static_cast<int>(stationCells_.size()); }
    CColumnTable& StationCells(int station) { return Touched(*stationCells_[Index(station)]); }
    const CColumnTable& StationCells(int station) const { return *stationCells_[Index(station)]; }
    // A column of the processed profile table / station table / a processed cell table by
    // field name; nullptr when the field or column is absent.
    DoubleArray* ProfileColumn(std::string_view field, int column = 0) {
        return Touched(profiles_).Column(field, column);
    }
    const DoubleArray* ProfileColumn(std::string_view field, int column = 0) const {
        return profiles_.Column(field, column);
    }
    DoubleArray* StationColumn(std::string_view field, int column = 0) {
        return Touched(stationTable_).Column(field, column);
    }
    const DoubleArray* StationColumn(std::string_view field, int column = 0) const {
        return stationTable_.Column(field, column);
    }
    // Counts the changes of what a processing pass reads and writes beyond the stations, the
    // user overrides and the settings (which a pass compares by value): the tables, their
    // columns and rows, and the journal.
    std::uint64_t Revision() const { return revision_; }
    // Appends one profile row to the raw and processed tables with a new pair of cell tables of
    // cellRows rows (all values missing); returns the new profile's index.
    int AppendProfileRow(std::size_t cellRows);
    // Adds station rows and station cell tables (cellRows rows) until there are `count`.
    void EnsureStationRows(int count, std::size_t cellRows);

    // --- stations ---
    std::vector<StationEntry>& Stations() { return stations_; }
    const std::vector<StationEntry>& Stations() const { return stations_; }
    int StationCount() const { return static_cast<int>(stations_.size()); }
    // The first station whose range holds the profile; -1 when none.
    int StationOfProfile(int profile) const;
    // The station with the largest EndProfile (first such); -1 when the list is empty.
    int LatestStation() const;
    // Sorts by location when the selected index is below the count; the selection follows.
    void SortStations();

    // --- samples ---
    StationInputs& Inputs() { return inputs_; }
    const StationInputs& Inputs() const { return inputs_; }
    // A real-time record; one failing the length, lead byte or checksum test is dropped.
    void AppendSample(std::span<const std::uint8_t> record) override;
    // A profile without instrument data (an edge or a manual entry), a station of its own.
    void AppendEdgeProfile();
    // A new station (or the repeat of the one started last), measured with the setup in force.
    void StartStation();
    // Gives every station that has no setup of its own the one in force: called before the
    // setup changes, so that the stations measured with it keep it.
    void KeepStationSetups();
    // The setup in force, as the instrument system tree holds it.
    ProfilingSetup CurrentProfilingSetup() const;
    // Counts a record refused before it reached AppendSample against the latest station.
    void CountRefusedRecord() override;
    std::size_t RecordSize() const override { return config_.RecordSize(); }
    int SamplesLeft() const;
    int SamplesCounted() const { return samplesCounted_; }
    // The 18-byte block of the last sample that found the bottom.
    const std::vector<std::uint8_t>& LatestBottomTrack() const { return latestBottomTrack_; }

    // --- processing ---
    // Sort, copy raw to processed, overrides, then the numerical pass (processing_pass.h).
    // A pass over every profile is skipped when nothing it reads changed since the last one:
    // the tables (Revision), the stations, the user overrides, the processing parameters read
    // from the settings and the configured cell rows. When only the overrides of some rows
    // changed (SetStationValue), only those profiles are processed again.
    void ProcessProfileRange(int firstProfile, int count);
    void UpdateStations();
    void ReprocessAll();
    // Copies the raw profile rows of the range into the processed profile table.
    void CopyRawProfileRows(int firstProfile, int count);
    // Writes the current journal entry's overrides of the rows into the processed profile table.
    void ApplyOverrides(int firstProfile, int count);
    // The drawing style of "ProfileLocation" follows the start edge.
    void SetLocationDrawStyle(int startEdge);

    // --- user edits ---
    void SetStationValue(std::string_view field, double value, int firstProfile, int count);
    // Leaves a profile out of its station's means, or puts it back: an override of the current
    // journal entry (kLeftOutNode), so that it has the journal's history and older readers,
    // which know no such field, ignore it.
    void SetProfileLeftOut(int profile, bool leftOut);
    bool ProfileLeftOut(int profile) const;
    std::vector<int> LeftOutProfiles() const { return overrides_.NonZeroRows(kLeftOutNode); }
    void DeleteStation(int station);
    StationInputs NextStationLocation(bool apply) const;
    void Reset() override;

    // --- user journal ---
    const CollectionPtr& Journal() const { return journal_; }
    // Replaces the journal (loading); its last entry becomes the current one.
    void SetJournal(CollectionPtr journal);
    // The current entry, nullptr when there is none. Its overrides are written through
    // SetStationValue, which keeps their row index current.
    const CollectionPtr& CurrentEntry() const { return currentEntry_; }
    bool JournalEntryStarted() const { return journalEntryStarted_; }
    // Starts a new entry unless one was started since the measurement was created or loaded.
    void StartJournalEntry();
    // Local time now as an automation date; replaceable for tests.
    void SetClock(std::function<double()> now) { now_ = std::move(now); }

    // --- events and state ---
    CSampleData& Events() { return events_; }
    std::int32_t AdminMode() const { return adminMode_; }
    void SetAdminMode(std::int32_t mode) { adminMode_ = mode; }
    int SelectedStation() const { return selectedStation_; }
    void SetSelectedStation(int index) { selectedStation_ = index; }
    bool Changed() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }
    bool Finished() const { return finished_; }
    void SetFinished(bool finished) { finished_ = finished; }
    std::vector<Photo>& Photos() { return photos_; }
    const std::vector<Photo>& Photos() const { return photos_; }
    // Appends (nothing for an empty image); the first photo of a name is the one found.
    void AddPhoto(std::string name, std::vector<std::uint8_t> image);
    const Photo* FindPhoto(std::string_view name) const;

  private:
    // Hands out the tables' columns to a pass, its worker threads included: it counts as one
    // change when made, and reads the tables without counting each.
    friend class DataDocumentStore;

    // What a pass over every profile read, as it found it.
    struct ProcessedInputs {
        std::uint64_t revision = 0;
        ProcessingParams params;
        std::vector<StationEntry> stations;
        TreeStamp overrides;
        int cellRows = 0;
        bool operator==(const ProcessedInputs&) const = default;
    };
    ProcessedInputs InputsNow(ProcessingParams params) const;
    // The record's revision, cell rows and override stamp are those of now.
    bool RecordHoldsTablesAndOverrides() const;
    // The record holds what is there now, the parameters aside (they are read at the pass) and
    // the locations of stations holding profiles, whose rows are then added to `moved`: a pass
    // over those rows gives what a pass over every profile would, the order being the same.
    bool RecordCurrentBesidesParameters(std::optional<std::pair<int, int>>& moved) const;
    // The record holds what is there now, but for the latest station, which StartStation may
    // have put in place since and the appended path processes again with its neighbours.
    bool RecordCurrentForAppend(const ProcessingParams& params) const;

    template <class T>
    T& Touched(T& t) {
        ++revision_;
        return t;
    }
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
    std::vector<CColumnTable*> TablesOf(TableKind kind);
    std::unique_ptr<CColumnTable> NewCellTable(std::size_t rows);
    void AddColumnsOf(TableKind kind, const CField& field, std::size_t rows);

    CollectionPtr system_ = Collection::Create();
    CollectionPtr settings_ = Collection::Create();
    const COrvSystem* orvSystem_ = nullptr;
    RecordConfiguration config_;

    UnitCatalogue units_;
    CFieldTable profileFields_{units_};
    CFieldTable cellFields_{units_};

    std::vector<StationEntry> stations_;
    CColumnTable rawProfiles_;
    CColumnTable profiles_;
    CColumnTable stationTable_;
    std::vector<std::unique_ptr<CColumnTable>> rawCells_;
    std::vector<std::unique_ptr<CColumnTable>> cells_;
    std::vector<std::unique_ptr<CColumnTable>> stationCells_;
    // An empty cell table of the current cell fields, copied for each new one.
    std::unique_ptr<CColumnTable> cellPrototype_;

    StationInputs inputs_;
    int samplesCounted_ = 0;
    std::vector<std::uint8_t> latestBottomTrack_;

    CollectionPtr journal_ = Collection::Create();
    CollectionPtr currentEntry_;
    bool journalEntryStarted_ = false;
    OverrideIndex overrides_;
    std::function<double()> now_;

    CSampleData events_;
    std::int32_t adminMode_ = 0;
    int selectedStation_ = 0;
    bool changed_ = false;
    bool finished_ = false;
    std::vector<Photo> photos_;

    std::uint64_t revision_ = 0;
    // What the last pass over every profile read; none after a reset. Kept current by the
    // changes whose own processing leaves the tables as such a pass would: an appended sample,
    // and overrides of a few rows (pendingRows_).
    std::optional<ProcessedInputs> processed_;
    // The cell extent that pass worked on: processing part of the profiles gives what a pass
    // over every profile would only with the same.
    CellExtent processedExtent_;
    // The latest station's running sums between appended samples; taken as current only while
    // nothing but the appends changed the tables (revision).
    StationSums appendSums_;
    // Rows whose overrides changed since the record while nothing else it holds did: the next
    // pass over every profile need only process them.
    std::optional<std::pair<int, int>> pendingRows_;
};

}  // namespace tarvik
