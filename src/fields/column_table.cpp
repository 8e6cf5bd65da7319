/*
 * Keeps columns of equal length in one vector and finds them through an index from field name to
 * the position of the field's first column. Row operations run over all columns together with the
 * row count, so the two stay in step. Copies share the index until one of them adds a column.
 */
#include "fields/column_table.h"

#include <algorithm>

namespace tarvik {

// Add a field's columns consecutively from 0, since Find computes their positions. Only the
// field's address is kept, so the field must outlive the table.
void CColumnTable::AddColumn(const CField& field, int column) {
    ColumnEntry e;
    e.field = &field;
    e.column = column;
    e.data.SetSize(rows_);
    const int index = static_cast<int>(columns_.size());
    columns_.push_back(std::move(e));
    // A copy that adds a column no longer has the layout of the tables it shared the index with.
    if (!first_)
        first_ = std::make_shared<NameIndex>();
    else if (first_.use_count() > 1)
        first_ = std::make_shared<NameIndex>(*first_);
    // Later columns of the same field leave the first position in place.
    first_->try_emplace(field.Name(), index);
}

void CColumnTable::SetRows(std::size_t rows) {
    rows_ = rows;
    for (auto& c : columns_)
        c.data.SetSize(rows);
}

void CColumnTable::AppendRow() {
    ++rows_;
    for (auto& c : columns_)
        c.data.AppendMissing();
}

void CColumnTable::EraseRows(std::size_t first, std::size_t count) {
    if (first >= rows_)
        return;
    // Comparing with the remainder avoids overflow in first + count. With 10 rows, erasing 5 from
    // row 8 erases 2.
    if (count > rows_ - first)
        count = rows_ - first;
    rows_ -= count;
    for (auto& c : columns_)
        c.data.Erase(first, count);
}

void CColumnTable::CopyFrom(const CColumnTable& other) {
    rows_ = other.rows_;
    const std::size_t n = std::min(columns_.size(), other.columns_.size());
    for (std::size_t i = 0; i < n; ++i)
        columns_[i].data.CopyFrom(other.columns_[i].data);
    for (std::size_t i = n; i < columns_.size(); ++i) {
        // Shrinking to zero first discards the old values, so the regrown rows are all missing.
        columns_[i].data.SetSize(0);
        columns_[i].data.SetSize(rows_);
    }
}

int CColumnTable::Find(std::string_view field, int column) const {
    if (!first_)
        return -1;
    const auto it = first_->find(field);
    if (it == first_->end() || column < 0)
        return -1;
    const int i = it->second + column;
    if (i >= static_cast<int>(columns_.size()))
        return -1;
    // The computed position may belong to the next field: asking for column 2 of a two-column
    // field lands on its neighbour, which this check rejects.
    const ColumnEntry& e = columns_[static_cast<std::size_t>(i)];
    return (e.column == column && e.field == columns_[static_cast<std::size_t>(it->second)].field)
               ? i
               : -1;
}

DoubleArray* CColumnTable::Column(std::string_view field, int column) {
    const int i = Find(field, column);
    return i < 0 ? nullptr : &columns_[static_cast<std::size_t>(i)].data;
}

const DoubleArray* CColumnTable::Column(std::string_view field, int column) const {
    const int i = Find(field, column);
    return i < 0 ? nullptr : &columns_[static_cast<std::size_t>(i)].data;
}

int CColumnTable::ColumnsOf(std::string_view field) const {
    int n = 0;
    while (Find(field, n) >= 0)
        ++n;
    return n;
}

void CColumnTable::Clear() {
    rows_ = 0;
    columns_.clear();
    first_.reset();
}

}  // namespace tarvik
