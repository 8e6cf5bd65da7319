#include "components/double_array.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

DoubleArray& DoubleArray::operator=(const DoubleArray& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

DoubleArray::DoubleArray(DoubleArray&& other) noexcept
    : v_(other.v_),
      m_(other.m_),
      n_(other.n_),
      own_(std::move(other.own_)),
      column_(other.column_) {
    other.v_ = nullptr;
    other.m_ = nullptr;
    other.n_ = 0;
    other.column_ = false;
}

DoubleArray& DoubleArray::operator=(DoubleArray&& other) noexcept {
    if (this == &other)
        return *this;
    if (column_ || other.column_) {
        // A table's column keeps its place in the table's block.
        CopyFrom(other);
        return *this;
    }
    v_ = other.v_;
    m_ = other.m_;
    n_ = other.n_;
    own_ = std::move(other.own_);
    other.v_ = nullptr;
    other.m_ = nullptr;
    other.n_ = 0;
    return *this;
}

DoubleArray::Owned& DoubleArray::Own() {
    assert(!column_ && "a table's column is sized by its table");
    if (!own_)
        own_ = std::make_unique<Owned>();
    return *own_;
}

void DoubleArray::Allocate(std::size_t n) {
    Owned& o = Own();
    o.values.reserve(n);
    o.mask.reserve(n);
    Refresh();
}

void DoubleArray::SetSize(std::size_t n) {
    if (n == n_ && (column_ || own_))
        return;
    Owned& o = Own();
    o.values.resize(n, kMissingValue);
    o.mask.resize(n, kMaskMissing);
    Refresh();
}

void DoubleArray::Append(double value, std::uint8_t mask) {
    Owned& o = Own();
    o.values.push_back(value);
    o.mask.push_back(mask);
    Refresh();
}

void DoubleArray::Erase(std::size_t first, std::size_t count) {
    if (first >= n_)
        return;
    Owned& o = Own();
    const std::size_t last = std::min(o.values.size(), first + count);
    const auto f = static_cast<std::ptrdiff_t>(first);
    const auto l = static_cast<std::ptrdiff_t>(last);
    o.values.erase(o.values.begin() + f, o.values.begin() + l);
    o.mask.erase(o.mask.begin() + f, o.mask.begin() + l);
    Refresh();
}

void DoubleArray::CopyFrom(const DoubleArray& other) {
    if (column_) {
        assert(other.n_ == n_ && "a table's column is sized by its table");
        const std::size_t n = std::min(n_, other.n_);
        if (n != 0) {
            std::memmove(v_, other.v_, n * sizeof(double));
            std::memmove(m_, other.m_, n);
        }
        return;
    }
    Owned& o = Own();
    o.values.assign(other.v_, other.v_ + other.n_);
    o.mask.assign(other.m_, other.m_ + other.n_);
    Refresh();
}

std::optional<double> DoubleArray::Minimum() const {
    std::optional<double> best;
    for (std::size_t i = 0; i < n_; ++i) {
        if (m_[i] != kMaskMissing && (!best || v_[i] < *best))
            best = v_[i];
    }
    return best;
}

std::optional<double> DoubleArray::Maximum() const {
    std::optional<double> best;
    for (std::size_t i = 0; i < n_; ++i) {
        if (m_[i] != kMaskMissing && (!best || v_[i] > *best))
            best = v_[i];
    }
    return best;
}

}  // namespace tarvik
