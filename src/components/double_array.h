#pragma once
// A column of doubles with one mask byte per element: 255 marks a valid value, 0 a missing
// one (stored as 32767). Values and masks are two contiguous arrays so that processing walks
// them by raw pointers; appending grows them in amortised constant time.
//
// An array either owns its elements or is a column of a table, which keeps the elements of
// all its columns in one block (CColumnTable): such a column has a fixed size, which only its
// table changes. Copying either kind gives an array that owns its elements; assigning to a
// table's column copies the elements into it, the sizes being equal.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "components/missing_value.h"

namespace tarvik {

inline constexpr std::uint8_t kMaskValid = 255;
inline constexpr std::uint8_t kMaskMissing = 0;

class CColumnTable;

class DoubleArray {
  public:
    DoubleArray() = default;
    explicit DoubleArray(std::size_t n) { SetSize(n); }
    DoubleArray(const DoubleArray& other) { CopyFrom(other); }
    DoubleArray& operator=(const DoubleArray& other);
    DoubleArray(DoubleArray&& other) noexcept;
    DoubleArray& operator=(DoubleArray&& other) noexcept;
    ~DoubleArray() = default;

    // Reserves room for n elements without changing the count.
    void Allocate(std::size_t n);
    // Grows with missing elements or shrinks to n.
    void SetSize(std::size_t n);
    std::size_t Count() const { return n_; }

    double* Data() { return v_; }
    const double* Data() const { return v_; }
    std::uint8_t* Mask() { return m_; }
    const std::uint8_t* Mask() const { return m_; }

    double Value(std::size_t i) const { return v_[i]; }
    std::uint8_t MaskAt(std::size_t i) const { return m_[i]; }
    bool IsValid(std::size_t i) const { return m_[i] != kMaskMissing; }
    void Set(std::size_t i, double value, std::uint8_t mask = kMaskValid) {
        v_[i] = value;
        m_[i] = mask;
    }
    void SetMissing(std::size_t i) { Set(i, kMissingValue, kMaskMissing); }

    void Append(double value, std::uint8_t mask = kMaskValid);
    void AppendMissing() { Append(kMissingValue, kMaskMissing); }
    // Removes count elements from first (clamped to the end).
    void Erase(std::size_t first, std::size_t count);
    // Copies values and masks of another array (sizes become equal).
    void CopyFrom(const DoubleArray& other);

    // Smallest and largest valid element; nullopt when none is valid.
    std::optional<double> Minimum() const;
    std::optional<double> Maximum() const;

  private:
    friend class CColumnTable;
    struct Owned {
        std::vector<double> values;
        std::vector<std::uint8_t> mask;
    };
    // A table's column: n elements at values and mask, owned by the table.
    void Attach(double* values, std::uint8_t* mask, std::size_t n) {
        own_.reset();
        v_ = values;
        m_ = mask;
        n_ = n;
        column_ = true;
    }
    Owned& Own();
    void Refresh() {
        v_ = own_->values.data();
        m_ = own_->mask.data();
        n_ = own_->values.size();
    }

    double* v_ = nullptr;
    std::uint8_t* m_ = nullptr;
    std::size_t n_ = 0;
    std::unique_ptr<Owned> own_;  // nullptr for a table's column and an empty array
    bool column_ = false;
};

// The data-table component's name for its column objects.
using IDoubleArray = DoubleArray;

}  // namespace tarvik
