#include "processing/orv_processed_data.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>

#include "components/collection_nodes.h"
#include "components/dates.h"
#include "components/text_format.h"
#include "components/units.h"
#include "fields/field_vocabulary.h"
#include "instrument/orv_system.h"
#include "instrument/sample_record.h"
#include "processing/document_processing.h"
#include "processing/processing_pass.h"
#include "processing/profile_sample.h"

namespace tarvik {

namespace {

double LocalNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // A leap second can make tm_sec 60, which is held to 59 to stay an ordinary clock time. A date
    // that cannot be converted becomes 0.0.
    CalendarTime c{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                   tm.tm_hour,        tm.tm_min,     std::min(tm.tm_sec, 59)};
    return ToAutomationDate(c).value_or(0.0);
}

}  // namespace

COrvProcessedData::COrvProcessedData() : now_(LocalNow) {}

// Switches to trees held here and lets go of a system set earlier. A null tree becomes an empty
// collection, so reading the configuration has something to work on.
void COrvProcessedData::SetInstrumentTrees(CollectionPtr system, CollectionPtr settings) {
    orvSystem_ = nullptr;
    system_ = system ? std::move(system) : Collection::Create();
    settings_ = settings ? std::move(settings) : Collection::Create();
    ReadParameters();
}

// While a system is set, its trees are used in place of the ones held here; null goes back to
// those. The pointer is kept, so the system must outlive its use here.
void COrvProcessedData::SetSystem(const COrvSystem* system) {
    orvSystem_ = system;
    ReadParameters();
}

const CollectionPtr& COrvProcessedData::SystemTree() const {
    return orvSystem_ ? orvSystem_->System() : system_;
}

const CollectionPtr& COrvProcessedData::SettingsTree() const {
    return orvSystem_ ? orvSystem_->Settings() : settings_;
}

void COrvProcessedData::ReadParameters() {
    config_ = ReadRecordConfiguration(*SystemTree());
}

// --- fields ---

std::vector<CColumnTable*> COrvProcessedData::TablesOf(TableKind kind) {
    // These three tables take the same fields in the same order, which lets CopyRawProfileRows
    // match columns by index.
    if (kind == TableKind::Profile)
        return {&rawProfiles_, &profiles_, &stationTable_};
    std::vector<CColumnTable*> out;
    for (auto* list : {&rawCells_, &cells_, &stationCells_}) {
        for (auto& t : *list)
            out.push_back(t.get());
    }
    return out;
}

void COrvProcessedData::AddColumnsOf(TableKind kind, const CField& field, std::size_t rows) {
    ++revision_;
    const int columns = field.NumColumns();
    // The prototype was built from the old set of cell fields; kept, it would give new cell tables
    // too few columns.
    if (kind == TableKind::Cell)
        cellPrototype_.reset();
    for (CColumnTable* t : TablesOf(kind)) {
        // A profile table takes its row count from rows only while it has no columns, so the first
        // field decides it. The station table and existing cell tables keep the row counts they
        // have.
        if (kind == TableKind::Profile && t != &stationTable_ && t->ColumnCount() == 0)
            t->SetRows(rows);
        for (int c = 0; c < columns; ++c)
            t->AddColumn(field, c);
    }
}

void COrvProcessedData::AddField(TableKind kind, const FieldDefinition& def, std::size_t rows) {
    CFieldTable& table = kind == TableKind::Profile ? profileFields_ : cellFields_;
    // When the field table adds nothing, no columns may follow, or the tables would no longer
    // match their field list.
    if (table.Add(def) == 0)
        return;
    AddColumnsOf(kind, *table.Find(def.name), rows);
}

bool COrvProcessedData::LoadField(TableKind kind, std::string_view name,
                                  std::string_view storageUnit, std::string_view displayUnit,
                                  const CollectionPtr& saved, int columns) {
    CFieldTable& table = kind == TableKind::Profile ? profileFields_ : cellFields_;
    if (table.AddLoaded(name, storageUnit, displayUnit, saved, columns) == 0)
        return false;
    // A loaded field is given as many rows as the processed table has now, so fields can be loaded
    // into a table that is already filled.
    AddColumnsOf(kind, *table.Find(name), profiles_.Rows());
    return true;
}

void COrvProcessedData::BuildFieldTables(std::size_t profileRows, std::size_t cellRows, int beams,
                                         int bottomTrackMode) {
    // The beam count sets how many columns the per-beam fields get, so it is bounded before the
    // vocabularies are built.
    beams = std::clamp(beams, 0, kMaxFieldColumns);
    for (const FieldDefinition& def : ProfileFieldVocabulary(beams, bottomTrackMode))
        AddField(TableKind::Profile, def, profileRows);
    for (const FieldDefinition& def : CellFieldVocabulary(beams))
        AddField(TableKind::Cell, def, cellRows);
}

CField* COrvProcessedData::FindField(std::string_view name) {
    // Profile fields are searched first, so a name present in both tables gives the profile field.
    if (CField* f = profileFields_.Find(name))
        return f;
    return cellFields_.Find(name);
}

void COrvProcessedData::SetUnitSystem(int unitSystem) {
    SettingsTree()
        ->CreateNode("Standard")
        ->SetItem("UnitSystem", Variant(static_cast<std::int16_t>(unitSystem)));
    profileFields_.SwitchDisplayUnits(IsMetricUnitSystem(unitSystem));
    cellFields_.SwitchDisplayUnits(IsMetricUnitSystem(unitSystem));
}

bool COrvProcessedData::GetColumnRange(std::string_view field, int maxColumns,
                                       ColumnRange& range) const {
    return tarvik::GetColumnRange(profiles_, field, maxColumns, range);
}

ColumnRange COrvProcessedData::GetStationCellRange(std::string_view field, int maxColumns) const {
    std::vector<const CColumnTable*> tables;
    for (const auto& t : stationCells_)
        tables.push_back(t.get());
    return GetRangeOverTables(tables, field, maxColumns);
}

// --- tables ---

std::unique_ptr<CColumnTable> COrvProcessedData::NewCellTable(std::size_t rows) {
    // A copy of one prototype shares its name index and allocates only the columns.
    if (!cellPrototype_) {
        // Built on first need after the cell fields change, with no rows, and with columns in the
        // order of cellFields_.
        cellPrototype_ = std::make_unique<CColumnTable>(0);
        for (int i = 0; i < cellFields_.Count(); ++i) {
            const CField& f = cellFields_.At(i);
            const int columns = f.NumColumns();
            for (int c = 0; c < columns; ++c)
                cellPrototype_->AddColumn(f, c);
        }
    }
    auto t = std::make_unique<CColumnTable>(*cellPrototype_);
    t->SetRows(rows);
    return t;
}

// Adds one row or table to each of the four profile containers, so the returned index fits all of
// them. The new row holds no sample until ConvertSample fills it.
int COrvProcessedData::AppendProfileRow(std::size_t cellRows) {
    ++revision_;
    rawProfiles_.AppendRow();
    profiles_.AppendRow();
    rawCells_.push_back(NewCellTable(cellRows));
    cells_.push_back(NewCellTable(cellRows));
    return ProfileCount() - 1;
}

// Only grows: a smaller or negative count removes nothing. The table and the cell list are filled
// separately because either may already be longer than the other.
void COrvProcessedData::EnsureStationRows(int count, std::size_t cellRows) {
    ++revision_;
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    while (stationTable_.Rows() < n)
        stationTable_.AppendRow();
    while (stationCells_.size() < n)
        stationCells_.push_back(NewCellTable(cellRows));
}

// --- stations ---

int COrvProcessedData::StationOfProfile(int profile) const {
    // Both ends of a range belong to the station, and the first match in list order wins. Callers
    // add 1 for the stored station number, so a profile outside every station gets 0.
    for (std::size_t s = 0; s < stations_.size(); ++s) {
        if (stations_[s].startProfile <= profile && profile <= stations_[s].endProfile)
            return static_cast<int>(s);
    }
    return -1;
}

// Finds the station with the highest end profile, not the last in the list, because sorting by
// location can put the newest station anywhere. Ends 4, 12 and 9 give index 1; equal ends give the
// earlier one, and an empty list gives -1. kNoProfile takes part in the comparison as a plain
// number.
int COrvProcessedData::LatestStation() const {
    int best = -1;
    for (std::size_t s = 0; s < stations_.size(); ++s) {
        if (best < 0 || stations_[s].endProfile > stations_[Index(best)].endProfile)
            best = static_cast<int>(s);
    }
    return best;
}

// Sorts indexes instead of entries so that the selection follows its own entry even when two
// stations are equal. Locations 5, 2, 9 with index 0 selected give the order 1, 0, 2 and the
// selection moves to 1. Without a valid selection nothing is sorted. revision_ stays the same; the
// processed record notices a new order by comparing station lists.
void COrvProcessedData::SortStations() {
    if (selectedStation_ < 0 || selectedStation_ >= StationCount())
        return;
    std::vector<std::size_t> order(stations_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return stations_[a].location < stations_[b].location;
    });
    // Taken before the loop, which overwrites selectedStation_ while it still has to compare
    // against the old index.
    const std::size_t selected = Index(selectedStation_);
    std::vector<StationEntry> sorted;
    sorted.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(stations_[order[i]]);
        if (order[i] == selected)
            selectedStation_ = static_cast<int>(i);
    }
    stations_ = std::move(sorted);
}

// --- samples ---

ProfilingSetup COrvProcessedData::CurrentProfilingSetup() const {
    return ReadProfilingSetup(*SystemTree());
}

void COrvProcessedData::KeepStationSetups() {
    const ProfilingSetup now = CurrentProfilingSetup();
    for (StationEntry& s : stations_)
        if (!s.setup)
            s.setup = now;
}

void COrvProcessedData::StartStation() {
    StationEntry entry;
    entry.location = inputs_.profileLocation;
    entry.setup = CurrentProfilingSetup();
    const std::size_t index = stationCells_.size();
    if (index < stations_.size())
        stations_[index] = entry;
    else
        stations_.push_back(entry);
    samplesCounted_ = 0;
}

void COrvProcessedData::CountRefusedRecord() {
    const int latest = LatestStation();
    if (latest >= 0)
        ++stations_[Index(latest)].refusedRecords;
}

// Stays at 0 when more samples arrive than a burst holds.
int COrvProcessedData::SamplesLeft() const {
    return std::max(config_.profilesPerBurst - samplesCounted_, 0);
}

void COrvProcessedData::AppendSample(std::span<const std::uint8_t> record) {
    ReadParameters();
    if (!IsValidRecord(record.data(), record.size(), config_))
        return;
    const ProcessingParams params = ReadProcessingParams(*this);
    const bool current = RecordCurrentForAppend(params);
    // Sums taken before something else changed the tables are summed again.
    if (appendSums_.revision != revision_)
        appendSums_.Clear();
    ++revision_;
    // The converter always reads 1 in the status word.
    std::vector<std::uint8_t> bytes(record.begin(), record.end());
    const std::uint8_t one[4] = {1, 0, 0, 0};
    std::memcpy(bytes.data() + record_layout::kStatusWord, one, 4);

    ProfileSample sample = DecodeRecord(bytes.data(), config_);
    ++samplesCounted_;
    sample.SetInputs(inputs_);

    const auto cellRows = static_cast<std::size_t>(std::max(config_.CellRows(), 0));
    const int k = AppendProfileRow(cellRows);
    const int latest = LatestStation();
    if (latest >= 0) {
        StationEntry& station = stations_[Index(latest)];
        station.startProfile = ProfileCount() - samplesCounted_;
        station.endProfile = ProfileCount() - 1;
        station.location = inputs_.profileLocation;
    }
    if (static_cast<std::size_t>(StationCount()) > stationTable_.Rows())
        EnsureStationRows(StationCount(), cellRows);

    if (config_.HasBottomTrack() && sample.bytes[sample_layout::kBtStatus] != 0) {
        const auto* bt = sample.bytes.data() + sample_layout::kBottomTrack;
        latestBottomTrack_.assign(bt, bt + record_layout::kBottomTrackSize);
    }
    ConvertSample(sample, config_, k, StationOfProfile(k) + 1, rawProfiles_, *rawCells_[Index(k)]);
    // Only the new profile and the stations it touches change: the same results as a pass over
    // every profile, at a cost that does not grow with the measurement.
    const std::optional<CellExtent> extent = ProcessAppendedSample(*this, params);
    // So the tables stay as such a pass would leave them, if they were before and no table
    // the appended path did not read is smaller than those it did.
    if (current && extent && extent->rows <= processedExtent_.rows &&
        extent->columns <= processedExtent_.columns) {
        processed_ = InputsNow(params);
        processedExtent_ = *extent;
    }
    appendSums_.revision = revision_;
    events_.OnSampleDataEvent(kEventSampleAppended, 0, 0);
}

void COrvProcessedData::AppendEdgeProfile() {
    ReadParameters();
    ++revision_;
    samplesCounted_ = 1;
    const int k = ProfileCount();
    StationEntry edge;
    edge.startProfile = edge.endProfile = k;
    edge.location = inputs_.profileLocation;
    edge.setup = CurrentProfilingSetup();
    stations_.push_back(edge);
    ProfileSample sample;
    sample.beams = std::max(config_.beams, 0);
    sample.SetInputs(inputs_);
    const auto cellRows = static_cast<std::size_t>(std::max(config_.CellRows(), 0));
    AppendProfileRow(cellRows);
    if (static_cast<std::size_t>(StationCount()) > stationTable_.Rows())
        EnsureStationRows(StationCount(), cellRows);
    ConvertSample(sample, config_, k, StationOfProfile(k) + 1, rawProfiles_, *rawCells_[Index(k)]);
    ProcessProfileRange(k, 1);
}

// --- processing ---

void COrvProcessedData::CopyRawProfileRows(int firstProfile, int count) {
    const int first = std::max(firstProfile, 0);
    // The end is computed from the unclamped start, so rows before 0 are cut off and the range
    // does not shift: -2 with count 5 copies rows 0 to 2.
    const int end = std::min(firstProfile + count, ProfileCount());
    if (first >= end)
        return;
    ++revision_;
    const auto f = Index(first);
    const auto n = Index(end - first);
    const int columns = std::min(rawProfiles_.ColumnCount(), profiles_.ColumnCount());
    for (int c = 0; c < columns; ++c) {
        const DoubleArray& src = rawProfiles_.Entry(c).data;
        DoubleArray& dst = profiles_.Entry(c).data;
        // Masks are one byte per row, so n serves as their byte count while the values need n *
        // sizeof(double).
        std::memcpy(dst.Data() + f, src.Data() + f, n * sizeof(double));
        std::memcpy(dst.Mask() + f, src.Mask() + f, n);
    }
}

void COrvProcessedData::ApplyOverrides(int firstProfile, int count) {
    ++revision_;
    overrides_.Apply(profiles_, firstProfile, count);
}

// Changes a display setting of the field and no table value, so revision_ stays as it is.
void COrvProcessedData::SetLocationDrawStyle(int startEdge) {
    CField* f = profileFields_.Find("ProfileLocation");
    if (f && f->Settings())
        f->Settings()->SetItem("DrawStyle", Variant(static_cast<std::uint8_t>(startEdge)));
}

// Gathers what a pass over all profiles is judged by; two equal results mean the tables need no
// new full pass. Stations are compared in order, so call it after SortStations.
COrvProcessedData::ProcessedInputs COrvProcessedData::InputsNow(ProcessingParams params) const {
    return {revision_, std::move(params), stations_, overrides_.Stamp(), config_.CellRows()};
}

namespace {

// Widens one range to cover both, including the gap between them: 3 to 5 joined with 10 to 12
// gives 3 to 12. Extra rows cost time but do no harm, since they are simply processed again.
void AddRows(std::optional<std::pair<int, int>>& rows, int first, int last) {
    rows = rows ? std::pair(std::min(rows->first, first), std::max(rows->second, last))
                : std::pair(first, last);
}

}  // namespace

// Leaves out stations and parameters, which the two callers check in their own ways.
bool COrvProcessedData::RecordHoldsTablesAndOverrides() const {
    return processed_ && processed_->revision == revision_ &&
           processed_->cellRows == config_.CellRows() &&
           processed_->overrides == overrides_.Stamp();
}

// Accepts stations whose only change is their location and adds their profiles to moved. On false,
// moved may be partly filled and is not to be used.
bool COrvProcessedData::RecordCurrentBesidesParameters(
    std::optional<std::pair<int, int>>& moved) const {
    if (!RecordHoldsTablesAndOverrides() || processed_->stations.size() != stations_.size())
        return false;
    // The panel stores the typed location of a station along with its inputs.
    for (std::size_t i = 0; i < stations_.size(); ++i) {
        const StationEntry& now = stations_[i];
        StationEntry was = processed_->stations[i];
        if (was == now)
            continue;
        // With the location evened out, whatever still differs is something else, such as the
        // profile range, and rerunning this station's rows would not cover that.
        was.location = now.location;
        if (!(was == now) || now.startProfile == kNoProfile || now.endProfile == kNoProfile ||
            now.startProfile > now.endProfile) {
            return false;
        }
        AddRows(moved, now.startProfile, now.endProfile);
    }
    return true;
}

// The tables can stay current through an append only if they were complete before it, so waiting
// rows rule it out. The latest station may differ from the record because the append itself
// updates it; the others must match.
bool COrvProcessedData::RecordCurrentForAppend(const ProcessingParams& params) const {
    if (pendingRows_ || !RecordHoldsTablesAndOverrides() || !(processed_->params == params))
        return false;
    const std::vector<StationEntry>& was = processed_->stations;
    const int latest = LatestStation();
    // One extra station is accepted if it is the latest and stands at the end. With 3 recorded and
    // 4 now, index 3 must be the latest; in the middle it would shift the stations after it.
    const bool added = was.size() + 1 == stations_.size() && latest + 1 == StationCount();
    if (was.size() != stations_.size() && !added)
        return false;
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (static_cast<int>(i) != latest && !(was[i] == stations_[i]))
            return false;
    }
    return true;
}

// Runs the steps over part of the profiles, over the waiting rows, or over everything, depending
// on the range asked for and on whether the record still matches.
void COrvProcessedData::ProcessProfileRange(int firstProfile, int count) {
    if (count <= 0)
        return;
    ReadParameters();
    // Comes before the comparison below, because the record holds the stations in sorted order.
    SortStations();
    ProcessingParams params = ReadProcessingParams(*this);
    // A partial run does not bring all rows up to date, so it neither renews the record nor clears
    // the waiting rows.
    if (firstProfile > 0 || firstProfile + count < ProfileCount()) {
        RunProcessingSteps(*this, params, firstProfile, count);
        return;
    }
    if (processed_ && *processed_ == InputsNow(params)) {
        // Takes the waiting rows and clears them in one step. With none waiting, the range becomes
        // 0 to -1, which counts as empty below.
        const std::optional<std::pair<int, int>> pending =
            std::exchange(pendingRows_, std::nullopt);
        const int first = pending ? std::max(pending->first, 0) : 0;
        const int last = pending ? std::min(pending->second, ProfileCount() - 1) : -1;
        if (first > last) {
            // The tables hold what this pass would write; the style is its one other output.
            SetLocationDrawStyle(params.startEdge);
            return;
        }
        // The match shows that rows outside this range already hold current results, and
        // OutsideRange::Current passes that on to the steps.
        processedExtent_ =
            RunProcessingSteps(*this, params, first, last - first + 1, OutsideRange::Current);
        // Recorded after the run, since copying raw rows and applying overrides raise revision_ on
        // the way.
        processed_ = InputsNow(std::move(params));
        return;
    }
    // A full run covers any rows still waiting.
    pendingRows_.reset();
    processedExtent_ = RunProcessingSteps(*this, params, firstProfile, count);
    processed_ = InputsNow(std::move(params));
}

void COrvProcessedData::UpdateStations() {
    ReadParameters();
    RunStationUpdate(*this);
}

void COrvProcessedData::ReprocessAll() {
    ReadParameters();
    // Without profiles the count is 0 and nothing runs; with a matching record only waiting rows
    // are redone.
    ProcessProfileRange(0, ProfileCount());
}

// --- user edits ---

void COrvProcessedData::StartJournalEntry() {
    // All edits after the first go into the same entry, until SetJournal or Reset clears the flag.
    if (journalEntryStarted_)
        return;
    ++revision_;
    CollectionPtr previous;
    // Searches from the end and skips plain items, so the newest entry node is the one copied.
    // Cloning it keeps the earlier entry as it was while carrying its overrides forward.
    for (int i = journal_->Count() - 1; i >= 0 && !previous; --i) {
        if (journal_->IsNode(i))
            previous = journal_->At(i);
    }
    CollectionPtr entry = previous ? previous->Clone() : Collection::Create();
    journal_->AddNode(entry, "");
    entry->SetItem("Date", Variant(AutomationDate{now_ ? now_() : LocalNow()}));
    entry->CreateNode("SampleData");
    entry->CreateNode("SiteInformation");
    entry->CreateNode("Other");
    currentEntry_ = entry;
    journalEntryStarted_ = true;
    overrides_.Rebuild(currentEntry_);
}

// The newest entry of the given journal supplies the overrides. The flag is cleared so that the
// next edit opens an entry of its own and does not alter the loaded one.
void COrvProcessedData::SetJournal(CollectionPtr journal) {
    ++revision_;
    journal_ = journal ? std::move(journal) : Collection::Create();
    currentEntry_ = nullptr;
    for (int i = journal_->Count() - 1; i >= 0 && !currentEntry_; --i) {
        if (journal_->IsNode(i))
            currentEntry_ = journal_->At(i);
    }
    journalEntryStarted_ = false;
    overrides_.Rebuild(currentEntry_);
}

void COrvProcessedData::SetStationValue(std::string_view field, double value, int firstProfile,
                                        int count) {
    // A new journal entry starts as a copy of the last one: the overrides stay what they were.
    std::optional<std::pair<int, int>> moved;
    // Asked before StartJournalEntry, which raises revision_ and would make the record look
    // outdated.
    const bool current = RecordCurrentBesidesParameters(moved);
    StartJournalEntry();
    ++revision_;
    for (int p = firstProfile; p < firstProfile + count; ++p)
        overrides_.Set(currentEntry_, field, p, value);
    // Without a current record the next pass over all profiles runs in full, so there are no rows
    // to note.
    if (!current)
        return;
    // Moves the record up to the edited state and leaves the touched rows in pendingRows_ as still
    // owed. The stored parameters are kept, so a change in them still forces a full pass.
    processed_->revision = revision_;
    processed_->overrides = overrides_.Stamp();
    processed_->stations = stations_;
    if (moved)
        AddRows(pendingRows_, moved->first, moved->second);
    // The last row is inclusive: first 6 with count 4 notes rows 6 to 9.
    if (count > 0)
        AddRows(pendingRows_, firstProfile, firstProfile + count - 1);
}

void COrvProcessedData::SetProfileLeftOut(int profile, bool leftOut) {
    if (profile < 0 || profile >= ProfileCount() || ProfileLeftOut(profile) == leftOut)
        return;
    SetStationValue(kLeftOutNode, leftOut ? 1.0 : 0.0, profile, 1);
}

bool COrvProcessedData::ProfileLeftOut(int profile) const {
    const std::vector<int> rows = LeftOutProfiles();
    return std::binary_search(rows.begin(), rows.end(), profile);
}

// Removes a station with its profiles and closes the gap everywhere profiles are numbered: station
// ranges, override names and table rows. Deleting profiles 4 to 6 turns a station at 7 to 9 into 4
// to 6. A station without profiles only leaves the list.
void COrvProcessedData::DeleteStation(int station) {
    if (station < 0 || station >= StationCount())
        return;
    ++revision_;
    // Copied because the erase below would leave a reference pointing at another station.
    const StationEntry gone = stations_[Index(station)];
    const int first = gone.startProfile;
    const int last = gone.endProfile;
    const int removed = last - first + 1;
    stations_.erase(stations_.begin() + station);
    const bool hasProfiles = first != kNoProfile && last != kNoProfile && removed > 0;
    if (hasProfiles) {
        // A station still waiting for its first profile keeps its marker.
        for (StationEntry& s : stations_) {
            if (s.startProfile > first && s.startProfile != kNoProfile) {
                s.startProfile -= removed;
                if (s.endProfile != kNoProfile)
                    s.endProfile -= removed;
            }
        }
    }
    if (hasProfiles) {
        if (currentEntry_) {
            if (const CollectionPtr data = ChildNode(*currentEntry_, "SampleData")) {
                for (const auto& field : data->Items()) {
                    if (!field.node)
                        continue;
                    // Items are gathered first and written back afterwards, so renumbering cannot
                    // collide with names still in use. With profiles 4 to 6 deleted, "5" is
                    // dropped, "8" becomes "5", and "2" and names that are not row numbers stay.
                    std::vector<Collection::Entry> kept;
                    for (const auto& item : field.node->Items()) {
                        const auto n = ParseProfileRow(item.name);
                        if (n && *n >= first && *n <= last)
                            continue;
                        Collection::Entry e = item;
                        if (n && *n > first)
                            e.name = Format("%d", *n - removed);
                        kept.push_back(std::move(e));
                    }
                    field.node->Reset();
                    for (auto& e : kept) {
                        if (e.node)
                            field.node->AddNode(e.node, e.name);
                        else
                            field.node->InsertItem(field.node->Count(), e.name, e.value);
                    }
                }
            }
            // overrides_ was built from the old row numbers and has to be read again from the
            // changed entry.
            overrides_.Rebuild(currentEntry_);
        }
        // The station's range may reach past the last row, so the erase is cut to the rows that
        // exist. All four profile containers lose the same rows and their indexes stay matched.
        const int lastRow = std::min(last, ProfileCount() - 1);
        if (first >= 0 && first <= lastRow) {
            const auto n = Index(lastRow - first + 1);
            rawProfiles_.EraseRows(Index(first), n);
            profiles_.EraseRows(Index(first), n);
            const auto b = static_cast<std::ptrdiff_t>(first);
            const auto e = static_cast<std::ptrdiff_t>(lastRow + 1);
            rawCells_.erase(rawCells_.begin() + b, rawCells_.begin() + e);
            cells_.erase(cells_.begin() + b, cells_.begin() + e);
        }
        // The station's position in the list is also its row in the station tables, which must
        // shrink with the list.
        stationTable_.EraseRows(Index(station), 1);
        if (Index(station) < stationCells_.size())
            stationCells_.erase(stationCells_.begin() + station);
    }
    changed_ = true;
}

// Suggests the inputs for the next station by carrying on the last spacing. With apply false or no
// stations, the current inputs come back unchanged.
StationInputs COrvProcessedData::NextStationLocation(bool apply) const {
    StationInputs out = inputs_;
    if (!apply || stations_.empty())
        return out;
    const DoubleArray* q = stationTable_.Column("ProfileLocation", 0);
    const int i = selectedStation_;
    // A missing column or a row outside the table counts as 0.0.
    const auto at = [q](int r) {
        return (q && r >= 0 && Index(r) < q->Count()) ? q->Value(Index(r)) : 0.0;
    };
    if (i <= 0)
        out.profileLocation = 0.0;
    else if (i == 1)
        out.profileLocation = 2.0 * at(0);
    else
        out.profileLocation = 2.0 * at(i - 1) - at(i - 2);
    out.userWaterDepth = 0.0;
    out.velCorrFactor = 1.0;
    return out;
}

// Empties the measurement but keeps the instrument trees. The field lists go too, so fields must
// be built or loaded again before new rows have columns.
void COrvProcessedData::Reset() {
    ++revision_;
    processed_.reset();
    pendingRows_.reset();
    stations_.clear();
    ReadParameters();
    rawProfiles_.Clear();
    profiles_.Clear();
    stationTable_.Clear();
    rawCells_.clear();
    cells_.clear();
    stationCells_.clear();
    profileFields_.Clear();
    cellFields_.Clear();
    // Has to go with the cell fields, or new cell tables would still be copied with the old
    // columns.
    cellPrototype_.reset();
    journal_->Reset();
    currentEntry_ = nullptr;
    journalEntryStarted_ = false;
    overrides_.Rebuild(nullptr);
    changed_ = false;
    photos_.clear();
    selectedStation_ = 0;
    inputs_ = StationInputs{};
    latestBottomTrack_.clear();
}

// An empty image is ignored. Names are not compared, so a second photo of the same name is kept
// but FindPhoto returns the first.
void COrvProcessedData::AddPhoto(std::string name, std::vector<std::uint8_t> image) {
    if (image.empty())
        return;
    photos_.push_back({std::move(name), std::move(image)});
}

// The pointer leads into photos_ and holds only until a photo is added or Reset is called; null
// means no such name.
const Photo* COrvProcessedData::FindPhoto(std::string_view name) const {
    for (const Photo& p : photos_) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

}  // namespace tarvik
