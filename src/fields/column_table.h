#pragma once
// A table of columns: one entry per (field, column index), each a DoubleArray of the table's
// row count. The columns of one field are adjacent, in column order. The elements of all
// columns live in one block: every column's values, one after another, then every column's
// masks, each column with room for Stride() rows; a measurement holds thousands of cell
// tables, and one allocation each keeps making, copying and freeing them cheap.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/double_array.h"
#include "fields/field.h"

namespace tarvik {

struct ColumnEntry {
    const CField* field = nullptr;
    int column = 0;
    DoubleArray data;
};

class CColumnTable {
  public:
    CColumnTable() = default;
    explicit CColumnTable(std::size_t rows) : rows_(rows) {}
    CColumnTable(const CColumnTable& other);
    CColumnTable& operator=(const CColumnTable& other);
    CColumnTable(CColumnTable&& other) noexcept;
    CColumnTable& operator=(CColumnTable&& other) noexcept;
    ~CColumnTable() = default;

    // Appends column `column` of the field, sized to the table's rows, all missing.
    void AddColumn(const CField& field, int column);

    std::size_t Rows() const { return rows_; }
    // Grows every column with missing rows, or shrinks it.
    void SetRows(std::size_t rows);
    void AppendRow();
    void EraseRows(std::size_t first, std::size_t count);
    // Copies every value and mask from a table of the same layout; columns are matched by
    // position and the row count follows the source.
    void CopyFrom(const CColumnTable& other);

    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    // Column c's values are at Values() + c * Stride(), its masks at Masks() + c * Stride().
    std::size_t Stride() const { return capacity_; }
    double* Values() { return values_; }
    const double* Values() const { return values_; }
    std::uint8_t* Masks() { return masks_; }
    const std::uint8_t* Masks() const { return masks_; }
    ColumnEntry& Entry(int i) { return columns_[static_cast<std::size_t>(i)]; }
    const ColumnEntry& Entry(int i) const { return columns_[static_cast<std::size_t>(i)]; }

    // Index of the entry (field name, column), -1 when absent.
    int Find(std::string_view field, int column = 0) const;
    // The column object, nullptr when absent.
    DoubleArray* Column(std::string_view field, int column = 0);
    const DoubleArray* Column(std::string_view field, int column = 0) const;
    // Number of columns the table holds for the field (0 when absent).
    int ColumnsOf(std::string_view field) const;
    // Tables with the same key hold the same columns in the same order: copies of one table
    // share it until they add a column. nullptr for a table without columns.
    const void* LayoutKey() const { return first_.get(); }

    void Clear();

  private:
    using NameIndex = std::map<std::string, int, std::less<>>;
    // A block of `columns` columns with room for `capacity` rows each, the rows held now
    // copied into it (and missing beyond them).
    void Reshape(std::size_t columns, std::size_t capacity);
    void AttachColumns();
    void FillMissing(std::size_t column, std::size_t from, std::size_t to);

    std::size_t rows_ = 0;
    std::size_t capacity_ = 0;
    std::unique_ptr<double[]> block_;
    double* values_ = nullptr;
    std::uint8_t* masks_ = nullptr;
    std::vector<ColumnEntry> columns_;
    // First entry index by field name. Copies of a table share it until one adds a column:
    // a measurement holds thousands of cell tables of one layout.
    std::shared_ptr<NameIndex> first_;
};

}  // namespace tarvik
