#pragma once
// What the processing pass needs from the data document: the station list, the layouts of the
// two field tables, and the raw data and mask arrays of every column of the raw, processed and
// station tables. Columns are handed out all at once per table so that a pass makes one call
// per profile, never one per element.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/missing_value.h"
#include "processing/column_ref.h"
#include "processing/profiling_setup.h"

namespace tarvik {

struct StationSums;

// One field of a table: its columns are firstColumn .. firstColumn + columns - 1.
struct FieldSlot {
    std::string name;
    int firstColumn = 0;
    int columns = 1;
};

class FieldLayout {
  public:
    void Add(std::string_view name, int columns);
    const std::vector<FieldSlot>& Fields() const { return fields_; }
    int ColumnCount() const { return columns_; }
    // The first column of a field, -1 when the table has no such field.
    int Column(std::string_view name) const;
    // The number of columns of a field, 0 when absent.
    int Columns(std::string_view name) const;

  private:
    std::vector<FieldSlot> fields_;
    int columns_ = 0;
};

struct StationRange {
    std::int32_t start = kMissingRaw;  // no profile yet
    std::int32_t end = kMissingRaw;
    double location = 0.0;
    // The setup the station was measured with; none: the one in force.
    std::optional<ProfilingSetup> setup = std::nullopt;
    bool HasProfiles() const { return start != kMissingRaw && end != kMissingRaw && start <= end; }
    bool operator==(const StationRange&) const = default;
};

// The cell rows and columns a pass works on: those that every cell table it reads has.
struct CellExtent {
    int rows = 0;
    int columns = 0;
    bool operator==(const CellExtent&) const = default;
};

class ProcessingStore {
  public:
    virtual ~ProcessingStore() = default;

    virtual int ProfileCount() const = 0;
    // Rows of every cell table of the profiles and stations without a setup of their own (the
    // shallow-water row included).
    virtual int CellRows() const = 0;
    // Rows of one profile's raw and processed cell tables (the fewer), and of a station cell
    // table; a station's rows are fitted to its own setup before its means are written.
    virtual int ProfileCellRows(int /*profile*/) const { return CellRows(); }
    virtual int StationCellRows(int /*station*/) const { return CellRows(); }
    virtual void FitStationCellRows(int /*station*/, int /*rows*/) {}
    // Rows of the station table, which is also the number of station cell tables.
    virtual int StationRowCount() const = 0;

    // Sorts the station list by location when the selected station is below the count.
    virtual void SortStations() = 0;
    virtual std::vector<StationRange> Stations() const = 0;

    virtual const FieldLayout& ProfileLayout() const = 0;
    virtual const FieldLayout& CellLayout() const = 0;
    CellExtent Extent() const { return {CellRows(), CellLayout().ColumnCount()}; }

    // Every column of a table, in layout order; out has ColumnCount() entries.
    virtual void ProfileColumns(std::span<ColumnRef> out) = 0;
    virtual void StationColumns(std::span<ColumnRef> out) = 0;
    virtual void CellColumns(int profile, std::span<ColumnRef> out) = 0;
    virtual void StationCellColumns(int station, std::span<ColumnRef> out) = 0;

    // Copies the raw profile rows of the range into the processed profile table.
    virtual void CopyRawProfileRows(int first, int count) = 0;
    // The columns of one profile's raw cell table, read-only to the pass, which copies into
    // the processed table only what it does not compute itself.
    virtual void RawCellColumns(int profile, std::span<ColumnRef> out) = 0;

    // Writes the user overrides of the profiles first .. first + count - 1 into the processed
    // profile table.
    virtual void ApplyOverrides(int first, int count) = 0;

    // The start edge is shown through the draw style of "ProfileLocation".
    virtual void SetLocationDrawStyle(int startEdge) = 0;

    // The profiles the reviewer left out of their stations, ascending: they are processed and
    // kept, but no station mean counts them.
    virtual std::vector<int> LeftOutProfiles() const { return {}; }

    // Where a pass over an appended profile keeps its station's running sums between samples;
    // nullptr when the store keeps none (the station is summed whole each time). A pass over
    // a range clears them.
    virtual StationSums* AppendSums() { return nullptr; }
};

}  // namespace tarvik
