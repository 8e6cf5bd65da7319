/*
 * Holds a measurement in memory as raw tables, processed copies of them, and station results, all
 * addressed through two field layouts fixed at construction. Callers add profiles and set raw
 * values; a processing pass then copies raw rows over the processed ones, puts the overrides on
 * top and writes its results through the column pointers handed out here. A value and its mask sit
 * at the same index in twin arrays, so both have to grow and be copied together. Profile and
 * station tables keep one vector per column, while a cell table packs its columns into one block.
 */
#include "processing/memory_store.h"

#include <algorithm>

#include "components/missing_value.h"

namespace tarvik {

// The order of the Add calls fixes the column order of the raw, processed and station tables.
// Fields that take beams or 2 have that many adjacent columns, and the rest have one. With 4 beams
// and mode 0 that makes 50 + 4 = 54 columns.
FieldLayout ProfileVocabulary(int beams, int bottomTrackMode) {
    FieldLayout l;
    for (const char* name :
         {"ProfileNumber",   "StationNumber", "ProfileDate", "ProfileTime", "IsEdge",
          "ProfileLocation", "ProfileStart",  "ProfileEnd",  "IceDepth",    "IceThickness",
          "SlushDepth",      "SensorDepth",   "SurfaceType", "GageHeight1", "GageHeight2",
          "Pressure",        "Temperature",   "Heading",     "Pitch",       "Roll",
          "Voltage"})
        l.Add(name, 1);
    l.Add("Noise", beams);
    for (const char* name :
         {"UserWaterDepth", "WaterDepth", "ValidCells", "ValidSwCells", "TotalValidCells", "Area"})
        l.Add(name, 1);
    l.Add("TopVelocity", 2);
    l.Add("MiddleVelocity", 2);
    l.Add("BottomVelocity", 2);
    for (const char* name : {"VelCorrFactor", "CorrTopSpeed", "CorrMiddleSpeed", "CorrBottomSpeed"})
        l.Add(name, 1);
    l.Add("CorrMeanVel", 2);
    l.Add("CorrMeanSpeed", 1);
    l.Add("MeanPrfVelocity", 2);
    for (const char* name :
         {"MeanPrfSpeed", "MeanPrfDirection", "DischargeBottom", "DischargeMiddle", "DischargeTop",
          "DischargeTotal", "PercentDischarge", "FlowOnWidth"})
        l.Add(name, 1);
    // A nonzero mode adds two per-beam fields and one status, 9 columns with 4 beams, so 63 in
    // all; mode 2 adds one more for 64. In other modes these names are absent, and the setters and
    // getters treat them as unknown.
    if (bottomTrackMode != 0) {
        l.Add("BtDepth", beams);
        l.Add("BtVelocity", beams);
        l.Add("BtStatus", 1);
    }
    if (bottomTrackMode == 2)
        l.Add("SwPingStatus", 1);
    return l;
}

// Four per-beam fields come first, then five single ones: 4 beams give 4 * 4 + 5 = 21 columns for
// every cell row.
FieldLayout CellVocabulary(int beams) {
    FieldLayout l;
    l.Add("Velocity", beams);
    l.Add("Amplitude", beams);
    l.Add("SignalToNoiseRatio", beams);
    l.Add("StdDev", beams);
    for (const char* name : {"Speed", "Direction", "CorrectedSpeed", "CellWidth", "CellLocation"})
        l.Add(name, 1);
    return l;
}

// The layouts have to exist before the body runs, because their column counts size the tables.
// Station rows use the profile layout too, so one column number means the same field in all three
// tables. The tables start with columns but no rows.
MemoryStore::MemoryStore(int beams, int bottomTrackMode, int cellRows)
    : profileLayout_(ProfileVocabulary(beams, bottomTrackMode)),
      cellLayout_(CellVocabulary(beams)),
      rows_(cellRows) {
    for (Table* t : {&raw_, &processed_, &station_}) {
        t->v.resize(static_cast<std::size_t>(profileLayout_.ColumnCount()));
        t->m.resize(t->v.size());
    }
}

// Grows the raw and processed tables and both cell lists by one, so the returned index is valid in
// all four. Appending may move a column's storage, so profile column pointers fetched earlier must
// be fetched again.
int MemoryStore::AddProfile() {
    for (Table* t : {&raw_, &processed_}) {
        for (auto& c : t->v)
            c.push_back(kMissingValue);
        for (auto& c : t->m)
            c.push_back(0);
    }
    const std::size_t n = static_cast<std::size_t>(rows_ * cellLayout_.ColumnCount());
    rawCells_.push_back({std::vector<double>(n, kMissingValue), std::vector<std::uint8_t>(n, 0)});
    // The processed cell table starts as a copy of the raw one, with every value missing.
    cells_.push_back(rawCells_.back());
    return profiles_++;
}

// Station rows start at 0.0 with mask 0, unlike profile rows, which start at the missing value.
// The station list is separate and is not extended here.
void MemoryStore::AddStationRow() {
    for (auto& c : station_.v)
        c.push_back(0.0);
    for (auto& c : station_.m)
        c.push_back(0);
    const std::size_t n = static_cast<std::size_t>(rows_ * cellLayout_.ColumnCount());
    stationCells_.push_back({std::vector<double>(n, 0.0), std::vector<std::uint8_t>(n, 0)});
    ++stationRows_;
}

// Turns a field name and a column within that field into a table column. An unknown name or a
// column past the field's width gives -1: with a field of 2 columns starting at 30, column 1 gives
// 31 and column 2 gives -1.
int MemoryStore::Column(const FieldLayout& l, std::string_view field, int column) const {
    const int c = l.Column(field);
    if (c < 0 || column >= l.Columns(field))
        return -1;
    return c + column;
}

// A field outside the vocabulary is ignored silently, so callers can set bottom-track fields
// whatever the mode. The profile index is not checked and must come from AddProfile.
void MemoryStore::SetRaw(int profile, std::string_view field, int column, double value,
                         std::uint8_t mask) {
    const int c = Column(profileLayout_, field, column);
    if (c < 0)
        return;
    raw_.v[static_cast<std::size_t>(c)][static_cast<std::size_t>(profile)] = value;
    raw_.m[static_cast<std::size_t>(c)][static_cast<std::size_t>(profile)] = mask;
}

void MemoryStore::SetRawCell(int profile, std::string_view field, int column, int row, double value,
                             std::uint8_t mask) {
    const int c = Column(cellLayout_, field, column);
    if (c < 0)
        return;
    CellTable& t = rawCells_[static_cast<std::size_t>(profile)];
    // Cells of one column lie together: with 10 rows, column 2, row 3 is element 2 * 10 + 3 = 23.
    const std::size_t i = static_cast<std::size_t>(c * rows_ + row);
    t.v[i] = value;
    t.m[i] = mask;
}

// Stores the value without touching the processed table; it shows up when ApplyOverrides next
// covers that profile. A second call for the same field and profile replaces the first.
void MemoryStore::SetOverride(std::string_view field, int profile, double value) {
    const int c = profileLayout_.Column(field);
    if (c >= 0)
        overrides_[c][profile] = value;
}

void MemoryStore::SortStations() {
    if (selected_ >= static_cast<int>(stations_.size()))
        return;
    // The selection is an index, so the selected range is copied before sorting and looked up by
    // value afterwards. Stations at equal locations keep their order.
    const StationRange selected = stations_[static_cast<std::size_t>(selected_)];
    std::stable_sort(
        stations_.begin(), stations_.end(),
        [](const StationRange& a, const StationRange& b) { return a.location < b.location; });
    const auto it = std::find(stations_.begin(), stations_.end(), selected);
    selected_ = static_cast<int>(it - stations_.begin());
}

// Fills as many entries as both sides have; entries of out beyond the table's width are left as
// they were.
void MemoryStore::Columns(Table& t, std::span<ColumnRef> out) {
    for (std::size_t c = 0; c < out.size() && c < t.v.size(); ++c)
        out[c] = {t.v[c].data(), t.m[c].data()};
}

// Column c starts c * rows_ elements into the block. There is no check against the table's width,
// so out must not be longer than the cell layout's column count.
void MemoryStore::Columns(CellTable& t, std::span<ColumnRef> out) const {
    for (std::size_t c = 0; c < out.size(); ++c) {
        const std::size_t at = c * static_cast<std::size_t>(rows_);
        out[c] = {t.v.data() + at, t.m.data() + at};
    }
}

void MemoryStore::ProfileColumns(std::span<ColumnRef> out) {
    Columns(processed_, out);
}
void MemoryStore::StationColumns(std::span<ColumnRef> out) {
    Columns(station_, out);
}
void MemoryStore::CellColumns(int profile, std::span<ColumnRef> out) {
    Columns(cells_[static_cast<std::size_t>(profile)], out);
}
void MemoryStore::StationCellColumns(int station, std::span<ColumnRef> out) {
    Columns(stationCells_[static_cast<std::size_t>(station)], out);
}

void MemoryStore::CopyRawProfileRows(int first, int count) {
    // The end is worked out before first is raised to 0, so a range that starts early loses its
    // leading part and does not shift: first -2 with count 5 copies rows 0 to 2.
    const int end = std::min(first + count, profiles_);
    first = std::max(first, 0);
    if (first >= end)
        return;
    const std::size_t f = static_cast<std::size_t>(first);
    const std::size_t n = static_cast<std::size_t>(end - first);
    // Values and masks are copied together, which also wipes earlier results and overrides in
    // these rows. ApplyOverrides therefore has to come after this copy.
    for (std::size_t c = 0; c < raw_.v.size(); ++c) {
        std::copy_n(raw_.v[c].begin() + static_cast<std::ptrdiff_t>(f), n,
                    processed_.v[c].begin() + static_cast<std::ptrdiff_t>(f));
        std::copy_n(raw_.m[c].begin() + static_cast<std::ptrdiff_t>(f), n,
                    processed_.m[c].begin() + static_cast<std::ptrdiff_t>(f));
    }
}

void MemoryStore::RawCellColumns(int profile, std::span<ColumnRef> out) {
    Columns(rawCells_[static_cast<std::size_t>(profile)], out);
}

void MemoryStore::ApplyOverrides(int first, int count) {
    for (const auto& [column, items] : overrides_) {
        for (const auto& [profile, value] : items) {
            // An override for a profile outside the range or not yet added is skipped but stays
            // stored for a later pass.
            if (profile < first || profile >= first + count || profile >= profiles_)
                continue;
            processed_.v[static_cast<std::size_t>(column)][static_cast<std::size_t>(profile)] =
                value;
            // The mask is set as well, so an override counts as valid even where the raw value was
            // missing.
            processed_.m[static_cast<std::size_t>(column)][static_cast<std::size_t>(profile)] = 255;
        }
    }
}

// An unknown field or column gives a default MaskedValue, while the profile index must exist. The
// three readers below treat their names and indexes the same way.
MaskedValue MemoryStore::Processed(std::string_view field, int column, int profile) const {
    const int c = Column(profileLayout_, field, column);
    if (c < 0)
        return {};
    return {processed_.v[static_cast<std::size_t>(c)][static_cast<std::size_t>(profile)],
            processed_.m[static_cast<std::size_t>(c)][static_cast<std::size_t>(profile)]};
}

MaskedValue MemoryStore::ProcessedCell(std::string_view field, int column, int profile,
                                       int row) const {
    const int c = Column(cellLayout_, field, column);
    if (c < 0)
        return {};
    const CellTable& t = cells_[static_cast<std::size_t>(profile)];
    const std::size_t i = static_cast<std::size_t>(c * rows_ + row);
    return {t.v[i], t.m[i]};
}

MaskedValue MemoryStore::Station(std::string_view field, int column, int station) const {
    const int c = Column(profileLayout_, field, column);
    if (c < 0)
        return {};
    return {station_.v[static_cast<std::size_t>(c)][static_cast<std::size_t>(station)],
            station_.m[static_cast<std::size_t>(c)][static_cast<std::size_t>(station)]};
}

MaskedValue MemoryStore::StationCell(std::string_view field, int column, int station,
                                     int row) const {
    const int c = Column(cellLayout_, field, column);
    if (c < 0)
        return {};
    const CellTable& t = stationCells_[static_cast<std::size_t>(station)];
    const std::size_t i = static_cast<std::size_t>(c * rows_ + row);
    return {t.v[i], t.m[i]};
}

// The values are joined without names or sizes, so comparing two results position by position
// needs stores of the same layout and row counts.
std::vector<double> MemoryStore::AllResultValues() const {
    std::vector<double> out;
    for (const Table* t : {&processed_, &station_})
        for (const auto& c : t->v)
            out.insert(out.end(), c.begin(), c.end());
    for (const auto* list : {&cells_, &stationCells_})
        for (const CellTable& t : *list)
            out.insert(out.end(), t.v.begin(), t.v.end());
    return out;
}

// Walks the tables in the same order as AllResultValues, so element i here is the mask of value i
// there.
std::vector<std::uint8_t> MemoryStore::AllResultMasks() const {
    std::vector<std::uint8_t> out;
    for (const Table* t : {&processed_, &station_})
        for (const auto& c : t->m)
            out.insert(out.end(), c.begin(), c.end());
    for (const auto* list : {&cells_, &stationCells_})
        for (const CellTable& t : *list)
            out.insert(out.end(), t.m.begin(), t.m.end());
    return out;
}

// Each value takes 8 bytes and its mask 1. With 4 beams, mode 0 and 10 cell rows a profile adds 54
// * 9 + 210 * 9 = 2376 bytes.
std::size_t MemoryStore::RawBytes() const {
    std::size_t n = 0;
    for (const auto& c : raw_.v)
        n += c.size() * sizeof(double);
    for (const auto& c : raw_.m)
        n += c.size();
    for (const CellTable& t : rawCells_)
        n += t.v.size() * sizeof(double) + t.m.size();
    return n;
}

}  // namespace tarvik
