#pragma once
// The data document's tables seen through the processing store interface.
#include <vector>

#include "processing/orv_processed_data.h"
#include "processing/processing_store.h"

namespace tarvik {

// Every column it hands out may be written: making one counts as a change of the document's
// tables. Worker threads of a pass read through it without changing the document otherwise.
class DataDocumentStore : public ProcessingStore {
  public:
    // Every cell table of the document may be used.
    explicit DataDocumentStore(COrvProcessedData& data);
    // Only the cell tables of profiles first .. last (and the station cell tables) are used.
    DataDocumentStore(COrvProcessedData& data, int first, int last);

    int ProfileCount() const override { return data_.ProfileCount(); }
    int CellRows() const override { return cellRows_; }
    int StationRowCount() const override { return stationRows_; }
    int ProfileCellRows(int profile) const override;
    int StationCellRows(int station) const override;
    void FitStationCellRows(int station, int rows) override;
    void SortStations() override { data_.SortStations(); }
    std::vector<StationRange> Stations() const override;
    const FieldLayout& ProfileLayout() const override { return profileLayout_; }
    const FieldLayout& CellLayout() const override { return cellLayout_; }
    void ProfileColumns(std::span<ColumnRef> out) override;
    void StationColumns(std::span<ColumnRef> out) override;
    void CellColumns(int profile, std::span<ColumnRef> out) override;
    void StationCellColumns(int station, std::span<ColumnRef> out) override;
    void CopyRawProfileRows(int first, int count) override;
    void RawCellColumns(int profile, std::span<ColumnRef> out) override;
    void ApplyOverrides(int first, int count) override;
    void SetLocationDrawStyle(int startEdge) override;
    std::vector<int> LeftOutProfiles() const override { return data_.LeftOutProfiles(); }
    StationSums* AppendSums() override { return &data_.appendSums_; }

  private:
    static void Columns(CColumnTable& table, std::span<ColumnRef> out);

    COrvProcessedData& data_;
    FieldLayout profileLayout_;
    FieldLayout cellLayout_;
    int cellRows_ = 0;
    int stationRows_ = 0;
};

}  // namespace tarvik
