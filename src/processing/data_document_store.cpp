#include "processing/data_document_store.h"

#include <algorithm>
#include <limits>

namespace tarvik {

namespace {

// The layout shared by a kind's tables: fields in column order, cut to the columns every table
// of the kind holds.
FieldLayout LayoutOf(const CColumnTable& table, int columns) {
    FieldLayout layout;
    for (int i = 0; i < columns;) {
        const ColumnEntry& e = table.Entry(i);
        int n = 1;
        // Neighbouring columns with the same field pointer form one field: columns A, A, A, A, B
        // give A with 4 and B with 1. The limit can cut a run, so with 3 columns the result is A
        // with 3.
        while (i + n < columns && table.Entry(i + n).field == e.field)
            ++n;
        layout.Add(e.field ? e.field->Name() : std::string(), n);
        i += n;
    }
    return layout;
}

}  // namespace

// Without any profile the last index is -1, and the loop over cell tables does not run.
DataDocumentStore::DataDocumentStore(COrvProcessedData& data)
    : DataDocumentStore(data, 0, data.ProfileCount() - 1) {}

DataDocumentStore::DataDocumentStore(COrvProcessedData& data, int first, int last) : data_(data) {
    ++data.revision_;
    const int profileColumns =
        std::min({data.rawProfiles_.ColumnCount(), data.profiles_.ColumnCount(),
                  data.stationTable_.ColumnCount()});
    profileLayout_ = LayoutOf(data.profiles_, profileColumns);

    // Cell tables: the columns that every raw, processed and station cell table has, and the
    // rows of those measured with the setup in force (no setup of their own).
    // Only the profiles of this pass are marked: a pass over one appended sample must not walk
    // every profile of the measurement.
    const int begin = std::max(first, 0);
    const int end = std::min({last, data.ProfileCount() - 1, data.CellTableCount() - 1});
    std::vector<bool> ownSetup(static_cast<std::size_t>(std::max(end - begin + 1, 0)), false);
    for (const StationEntry& e : data.Stations()) {
        if (!e.setup || e.startProfile == kNoProfile || e.endProfile == kNoProfile)
            continue;
        for (int p = std::max(e.startProfile, begin); p <= std::min(e.endProfile, end); ++p)
            ownSetup[static_cast<std::size_t>(p - begin)] = true;
    }
    int cellColumns = std::numeric_limits<int>::max();
    std::size_t rows = static_cast<std::size_t>(std::max(data.Configuration().CellRows(), 0));
    auto fit = [&](const CColumnTable& t, bool own) {
        cellColumns = std::min(cellColumns, t.ColumnCount());
        if (!own)
            rows = std::min(rows, t.Rows());
    };
    for (int p = begin; p <= end; ++p) {
        const bool own = ownSetup[static_cast<std::size_t>(p - begin)];
        fit(*data.rawCells_[static_cast<std::size_t>(p)], own);
        fit(*data.cells_[static_cast<std::size_t>(p)], own);
    }
    stationRows_ =
        std::min(static_cast<int>(data.stationTable_.Rows()), data.StationCellTableCount());
    for (int s = 0; s < stationRows_; ++s) {
        const bool own =
            s < data.StationCount() && data.Stations()[static_cast<std::size_t>(s)].setup;
        fit(*data.stationCells_[static_cast<std::size_t>(s)], own);
    }
    if (cellColumns == std::numeric_limits<int>::max())
        cellColumns = 0;
    cellRows_ = static_cast<int>(rows);
    if (data.ProfileCount() > 0 && data.CellTableCount() > 0)
        cellLayout_ = LayoutOf(*data.cells_.front(), cellColumns);
    else if (stationRows_ > 0)
        cellLayout_ = LayoutOf(*data.stationCells_.front(), cellColumns);
}

std::vector<StationRange> DataDocumentStore::Stations() const {
    std::vector<StationRange> out;
    out.reserve(data_.Stations().size());
    for (const StationEntry& e : data_.Stations())
        out.push_back({e.startProfile, e.endProfile, e.location, e.setup});
    return out;
}

void DataDocumentStore::Columns(CColumnTable& table, std::span<ColumnRef> out) {
    // From the table's block alone: the columns' own objects are not read.
    const std::size_t stride = table.Stride();
    for (std::size_t c = 0; c < out.size(); ++c)
        out[c] = {table.Values() + c * stride, table.Masks() + c * stride};
}

void DataDocumentStore::ProfileColumns(std::span<ColumnRef> out) {
    Columns(data_.profiles_, out);
}
void DataDocumentStore::StationColumns(std::span<ColumnRef> out) {
    Columns(data_.stationTable_, out);
}
namespace {

// A pass asks for the profiles' tables in order, and each table's place in its block is a
// load from a heap object of its own: fetching the next one now hides that load's latency.
void PrefetchNext(const std::vector<std::unique_ptr<CColumnTable>>& tables, int profile) {
    const auto next = static_cast<std::size_t>(profile) + 1;
    if (next < tables.size())
        __builtin_prefetch(tables[next].get());
}

}  // namespace

void DataDocumentStore::CellColumns(int profile, std::span<ColumnRef> out) {
    PrefetchNext(data_.cells_, profile);
    Columns(*data_.cells_[static_cast<std::size_t>(profile)], out);
}
void DataDocumentStore::StationCellColumns(int station, std::span<ColumnRef> out) {
    Columns(*data_.stationCells_[static_cast<std::size_t>(station)], out);
}

int DataDocumentStore::ProfileCellRows(int profile) const {
    if (profile < 0 || profile >= data_.CellTableCount())
        return 0;
    const auto i = static_cast<std::size_t>(profile);
    return static_cast<int>(std::min(data_.rawCells_[i]->Rows(), data_.cells_[i]->Rows()));
}

int DataDocumentStore::StationCellRows(int station) const {
    if (station < 0 || station >= data_.StationCellTableCount())
        return 0;
    return static_cast<int>(data_.stationCells_[static_cast<std::size_t>(station)]->Rows());
}

void DataDocumentStore::FitStationCellRows(int station, int rows) {
    if (station < 0 || station >= data_.StationCellTableCount() || rows < 0)
        return;
    CColumnTable& t = *data_.stationCells_[static_cast<std::size_t>(station)];
    if (t.Rows() != static_cast<std::size_t>(rows))
        t.SetRows(static_cast<std::size_t>(rows));
}

void DataDocumentStore::CopyRawProfileRows(int first, int count) {
    data_.CopyRawProfileRows(first, count);
}

void DataDocumentStore::RawCellColumns(int profile, std::span<ColumnRef> out) {
    PrefetchNext(data_.rawCells_, profile);
    Columns(*data_.rawCells_[static_cast<std::size_t>(profile)], out);
}

void DataDocumentStore::ApplyOverrides(int first, int count) {
    data_.ApplyOverrides(first, count);
}

void DataDocumentStore::SetLocationDrawStyle(int startEdge) {
    data_.SetLocationDrawStyle(startEdge);
}

}  // namespace tarvik
