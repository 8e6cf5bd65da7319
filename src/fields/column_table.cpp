#include "fields/column_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tarvik {

CColumnTable::CColumnTable(const CColumnTable& other) : first_(other.first_) {
    const std::size_t rows = other.rows_;
    Reshape(other.columns_.size(), rows);
    for (std::size_t c = 0; c < other.columns_.size() && rows != 0; ++c) {
        std::memcpy(values_ + c * capacity_, other.values_ + c * other.capacity_,
                    rows * sizeof(double));
        std::memcpy(masks_ + c * capacity_, other.masks_ + c * other.capacity_, rows);
    }
    columns_.resize(other.columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        columns_[i].field = other.columns_[i].field;
        columns_[i].column = other.columns_[i].column;
    }
    rows_ = rows;
    AttachColumns();
}

CColumnTable& CColumnTable::operator=(const CColumnTable& other) {
    if (this != &other)
        *this = CColumnTable(other);
    return *this;
}

CColumnTable::CColumnTable(CColumnTable&& other) noexcept
    : rows_(std::exchange(other.rows_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      block_(std::move(other.block_)),
      values_(std::exchange(other.values_, nullptr)),
      masks_(std::exchange(other.masks_, nullptr)),
      columns_(std::move(other.columns_)),
      first_(std::move(other.first_)) {
    other.columns_.clear();
}

CColumnTable& CColumnTable::operator=(CColumnTable&& other) noexcept {
    if (this == &other)
        return *this;
    rows_ = std::exchange(other.rows_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    block_ = std::move(other.block_);
    values_ = std::exchange(other.values_, nullptr);
    masks_ = std::exchange(other.masks_, nullptr);
    columns_ = std::move(other.columns_);
    other.columns_.clear();
    first_ = std::move(other.first_);
    return *this;
}

// Columns beyond those the table holds now start all missing.
void CColumnTable::Reshape(std::size_t columns, std::size_t capacity) {
    const std::size_t cells = columns * capacity;
    std::unique_ptr<double[]> block;
    double* values = nullptr;
    std::uint8_t* masks = nullptr;
    if (cells != 0) {
        // The masks follow the values in the same allocation.
        block = std::make_unique_for_overwrite<double[]>(cells + (cells + 7) / 8);
        values = block.get();
        masks = reinterpret_cast<std::uint8_t*>(values + cells);
    }
    const std::size_t keep = std::min(rows_, capacity);
    const std::size_t old = std::min(columns, columns_.size());
    for (std::size_t c = 0; c < old && keep != 0; ++c) {
        std::memcpy(values + c * capacity, values_ + c * capacity_, keep * sizeof(double));
        std::memcpy(masks + c * capacity, masks_ + c * capacity_, keep);
    }
    block_ = std::move(block);
    values_ = values;
    masks_ = masks;
    capacity_ = capacity;
    for (std::size_t c = 0; c < columns; ++c)
        FillMissing(c, c < old ? keep : 0, capacity);
}

void CColumnTable::FillMissing(std::size_t column, std::size_t from, std::size_t to) {
    if (from >= to)
        return;
    std::fill(values_ + column * capacity_ + from, values_ + column * capacity_ + to,
              kMissingValue);
    std::memset(masks_ + column * capacity_ + from, kMaskMissing, to - from);
}

void CColumnTable::AttachColumns() {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        columns_[c].data.Attach(values_ ? values_ + c * capacity_ : nullptr,
                                masks_ ? masks_ + c * capacity_ : nullptr, rows_);
    }
}

void CColumnTable::AddColumn(const CField& field, int column) {
    ColumnEntry e;
    e.field = &field;
    e.column = column;
    const int index = static_cast<int>(columns_.size());
    Reshape(columns_.size() + 1, std::max(capacity_, rows_));
    columns_.push_back(std::move(e));
    AttachColumns();
    // A copy that adds a column no longer has the layout of the tables it shared the index with.
    if (!first_)
        first_ = std::make_shared<NameIndex>();
    else if (first_.use_count() > 1)
        first_ = std::make_shared<NameIndex>(*first_);
    first_->try_emplace(field.Name(), index);
}

void CColumnTable::SetRows(std::size_t rows) {
    if (rows == rows_)
        return;
    if (rows > capacity_)
        Reshape(columns_.size(), rows);
    else
        for (std::size_t c = 0; c < columns_.size(); ++c)
            FillMissing(c, rows, rows_);
    rows_ = rows;
    AttachColumns();
}

void CColumnTable::AppendRow() {
    if (rows_ == capacity_) {
        Reshape(columns_.size(), std::max<std::size_t>(2 * capacity_, 16));
        ++rows_;
        AttachColumns();
        return;
    }
    // The row is missing already: only the columns' counts change.
    ++rows_;
    for (ColumnEntry& e : columns_)
        ++e.data.n_;
}

void CColumnTable::EraseRows(std::size_t first, std::size_t count) {
    if (first >= rows_)
        return;
    if (count > rows_ - first)
        count = rows_ - first;
    const std::size_t tail = rows_ - first - count;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        double* v = values_ + c * capacity_;
        std::uint8_t* m = masks_ + c * capacity_;
        std::memmove(v + first, v + first + count, tail * sizeof(double));
        std::memmove(m + first, m + first + count, tail);
        FillMissing(c, rows_ - count, rows_);
    }
    rows_ -= count;
    AttachColumns();
}

void CColumnTable::CopyFrom(const CColumnTable& other) {
    if (this == &other)
        return;
    const std::size_t rows = other.rows_;
    if (rows > capacity_)
        Reshape(columns_.size(), rows);
    const std::size_t n = std::min(columns_.size(), other.columns_.size());
    if (rows != 0 && n != 0 && capacity_ == rows && other.capacity_ == rows) {
        std::memcpy(values_, other.values_, n * rows * sizeof(double));
        std::memcpy(masks_, other.masks_, n * rows);
    } else {
        for (std::size_t c = 0; c < n && rows != 0; ++c) {
            std::memcpy(values_ + c * capacity_, other.values_ + c * other.capacity_,
                        rows * sizeof(double));
            std::memcpy(masks_ + c * capacity_, other.masks_ + c * other.capacity_, rows);
        }
    }
    for (std::size_t c = 0; c < columns_.size(); ++c)
        FillMissing(c, c < n ? rows : 0, std::max(rows, rows_));
    rows_ = rows;
    AttachColumns();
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
    capacity_ = 0;
    columns_.clear();
    block_.reset();
    values_ = nullptr;
    masks_ = nullptr;
    first_.reset();
}

}  // namespace tarvik
