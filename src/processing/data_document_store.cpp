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
        while (i + n < columns && table.Entry(i + n).field == e.field)
            ++n;
        layout.Add(e.field ? e.field->Name() : std::string(), n);
        i += n;
    }
    return layout;
}

}  // namespace

DataDocumentStore::DataDocumentStore(COrvProcessedData& data)
    : DataDocumentStore(data, 0, data.ProfileCount() - 1) {}

DataDocumentStore::DataDocumentStore(COrvProcessedData& data, int first, int last) : data_(data) {
    const int profileColumns =
        std::min({data.RawProfiles().ColumnCount(), data.Profiles().ColumnCount(),
                  data.StationTable().ColumnCount()});
    profileLayout_ = LayoutOf(data.Profiles(), profileColumns);

    // Cell tables: the columns and rows that every raw, processed and station cell table has.
    int cellColumns = std::numeric_limits<int>::max();
    std::size_t rows = static_cast<std::size_t>(std::max(data.Configuration().CellRows(), 0));
    auto fit = [&](const CColumnTable& t) {
        cellColumns = std::min(cellColumns, t.ColumnCount());
        rows = std::min(rows, t.Rows());
    };
    const int end = std::min({last, data.ProfileCount() - 1, data.CellTableCount() - 1});
    for (int p = std::max(first, 0); p <= end; ++p) {
        fit(data.RawCells(p));
        fit(data.Cells(p));
    }
    stationRows_ =
        std::min(static_cast<int>(data.StationTable().Rows()), data.StationCellTableCount());
    for (int s = 0; s < stationRows_; ++s)
        fit(data.StationCells(s));
    if (cellColumns == std::numeric_limits<int>::max())
        cellColumns = 0;
    cellRows_ = static_cast<int>(rows);
    if (data.ProfileCount() > 0 && data.CellTableCount() > 0)
        cellLayout_ = LayoutOf(data.Cells(0), cellColumns);
    else if (stationRows_ > 0)
        cellLayout_ = LayoutOf(data.StationCells(0), cellColumns);
}

std::vector<StationRange> DataDocumentStore::Stations() const {
    std::vector<StationRange> out;
    out.reserve(data_.Stations().size());
    for (const StationEntry& e : data_.Stations())
        out.push_back({e.startProfile, e.endProfile, e.location});
    return out;
}

void DataDocumentStore::Columns(CColumnTable& table, std::span<ColumnRef> out) {
    for (std::size_t c = 0; c < out.size(); ++c) {
        DoubleArray& a = table.Entry(static_cast<int>(c)).data;
        out[c] = {a.Data(), a.Mask()};
    }
}

void DataDocumentStore::ProfileColumns(std::span<ColumnRef> out) {
    Columns(data_.Profiles(), out);
}
void DataDocumentStore::StationColumns(std::span<ColumnRef> out) {
    Columns(data_.StationTable(), out);
}
void DataDocumentStore::CellColumns(int profile, std::span<ColumnRef> out) {
    Columns(data_.Cells(profile), out);
}
void DataDocumentStore::StationCellColumns(int station, std::span<ColumnRef> out) {
    Columns(data_.StationCells(station), out);
}

void DataDocumentStore::CopyRawProfileRows(int first, int count) {
    data_.CopyRawProfileRows(first, count);
}

void DataDocumentStore::RawCellColumns(int profile, std::span<ColumnRef> out) {
    Columns(data_.RawCells(profile), out);
}

void DataDocumentStore::ApplyOverrides(int first, int count) {
    data_.ApplyOverrides(first, count);
}

void DataDocumentStore::SetLocationDrawStyle(int startEdge) {
    CField* f = data_.ProfileFields().Find("ProfileLocation");
    if (f && f->Settings())
        f->Settings()->SetItem("DrawStyle", Variant(static_cast<std::uint8_t>(startEdge)));
}

}  // namespace tarvik
