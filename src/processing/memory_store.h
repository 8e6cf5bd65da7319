#pragma once
// The tables of a measurement held in plain memory behind the processing store interface:
// the field vocabulary of both tables, raw and processed profile tables, cell tables per
// profile, the station table and station cell tables, the station list and the overrides.
// Used where processing runs without a data document (generated measurements, checks).
#include <map>
#include <utility>
#include <vector>

#include "processing/processing_store.h"
#include "processing/station_sums.h"

namespace tarvik {

// The field vocabulary of the two tables for a number of beams and a bottom-track mode.
FieldLayout ProfileVocabulary(int beams, int bottomTrackMode);
FieldLayout CellVocabulary(int beams);

class MemoryStore : public ProcessingStore {
  public:
    MemoryStore(int beams, int bottomTrackMode, int cellRows);

    // A new profile with every raw value missing (32767, mask 0); returns its index.
    int AddProfile();
    // Raw values of profile rows and cells.
    void SetRaw(int profile, std::string_view field, int column, double value,
                std::uint8_t mask = 255);
    void SetRawCell(int profile, std::string_view field, int column, int row, double value,
                    std::uint8_t mask = 255);

    std::vector<StationRange>& StationList() { return stations_; }
    void SetSelectedStation(int s) { selected_ = s; }
    // Adds a station row and station cell table.
    void AddStationRow();
    // An override: the processed value of a profile field's first column.
    void SetOverride(std::string_view field, int profile, double value);
    int DrawStyle() const { return drawStyle_; }

    // Processed and station values, for reading results.
    MaskedValue Processed(std::string_view field, int column, int profile) const;
    MaskedValue ProcessedCell(std::string_view field, int column, int profile, int row) const;
    MaskedValue Station(std::string_view field, int column, int station) const;
    MaskedValue StationCell(std::string_view field, int column, int station, int row) const;

    // Every processed and station value and mask, in a fixed order, for comparing two stores.
    std::vector<double> AllResultValues() const;
    std::vector<std::uint8_t> AllResultMasks() const;
    // Every byte of the raw tables (what a copy of them moves).
    std::size_t RawBytes() const;

    int ProfileCount() const override { return profiles_; }
    int CellRows() const override { return rows_; }
    int StationRowCount() const override { return stationRows_; }
    void SortStations() override;
    std::vector<StationRange> Stations() const override { return stations_; }
    const FieldLayout& ProfileLayout() const override { return profileLayout_; }
    const FieldLayout& CellLayout() const override { return cellLayout_; }
    void ProfileColumns(std::span<ColumnRef> out) override;
    void StationColumns(std::span<ColumnRef> out) override;
    void CellColumns(int profile, std::span<ColumnRef> out) override;
    void StationCellColumns(int station, std::span<ColumnRef> out) override;
    void CopyRawProfileRows(int first, int count) override;
    void RawCellColumns(int profile, std::span<ColumnRef> out) override;
    void ApplyOverrides(int first, int count) override;
    void SetLocationDrawStyle(int startEdge) override { drawStyle_ = startEdge; }
    std::vector<int> LeftOutProfiles() const override { return leftOut_; }
    void SetLeftOutProfiles(std::vector<int> profiles) { leftOut_ = std::move(profiles); }
    StationSums* AppendSums() override { return &sums_; }

    // The raw tables' storage, for measuring a plain copy of them.
    struct Table {
        std::vector<std::vector<double>> v;
        std::vector<std::vector<std::uint8_t>> m;
    };
    struct CellTable {
        std::vector<double> v;  // column-major, cellRows per column
        std::vector<std::uint8_t> m;
    };
    const Table& RawProfileTable() const { return raw_; }
    const std::vector<CellTable>& RawCellTables() const { return rawCells_; }

  private:
    static void Columns(Table& t, std::span<ColumnRef> out);
    void Columns(CellTable& t, std::span<ColumnRef> out) const;
    int Column(const FieldLayout& l, std::string_view field, int column) const;

    FieldLayout profileLayout_;
    FieldLayout cellLayout_;
    int rows_;
    int profiles_ = 0;
    int stationRows_ = 0;
    int selected_ = 0;
    int drawStyle_ = -1;
    Table raw_, processed_, station_;
    std::vector<CellTable> rawCells_, cells_, stationCells_;
    std::vector<StationRange> stations_;
    std::map<int, std::map<int, double>> overrides_;  // column -> profile -> value
    std::vector<int> leftOut_;
    StationSums sums_;
};

}  // namespace tarvik
