#pragma once
// A column of doubles with one mask byte per element: 255 marks a valid value, 0 a missing
// one (stored as 32767). Values and masks are two contiguous arrays so that processing walks
// them by raw pointers; appending grows them in amortised constant time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "components/missing_value.h"

namespace tarvik {

inline constexpr std::uint8_t kMaskValid = 255;
inline constexpr std::uint8_t kMaskMissing = 0;

class DoubleArray {
  public:
    DoubleArray() = default;
    explicit DoubleArray(std::size_t n) { SetSize(n); }

    // Reserves room for n elements without changing the count.
    void Allocate(std::size_t n) {
        values_.reserve(n);
        mask_.reserve(n);
    }
    // Grows with missing elements or shrinks to n.
    void SetSize(std::size_t n) {
        values_.resize(n, kMissingValue);
        mask_.resize(n, kMaskMissing);
    }
    std::size_t Count() const { return values_.size(); }

    double* Data() { return values_.data(); }
    const double* Data() const { return values_.data(); }
    std::uint8_t* Mask() { return mask_.data(); }
    const std::uint8_t* Mask() const { return mask_.data(); }

    double Value(std::size_t i) const { return values_[i]; }
    std::uint8_t MaskAt(std::size_t i) const { return mask_[i]; }
    bool IsValid(std::size_t i) const { return mask_[i] != kMaskMissing; }
    void Set(std::size_t i, double value, std::uint8_t mask = kMaskValid) {
        values_[i] = value;
        mask_[i] = mask;
    }
    void SetMissing(std::size_t i) { Set(i, kMissingValue, kMaskMissing); }

    void Append(double value, std::uint8_t mask = kMaskValid) {
        values_.push_back(value);
        mask_.push_back(mask);
    }
    void AppendMissing() { Append(kMissingValue, kMaskMissing); }
    // Removes count elements from first (clamped to the end).
    void Erase(std::size_t first, std::size_t count);
    // Copies values and masks of another array (sizes become equal).
    void CopyFrom(const DoubleArray& other) {
        values_ = other.values_;
        mask_ = other.mask_;
    }

    // Smallest and largest valid element; nullopt when none is valid.
    std::optional<double> Minimum() const;
    std::optional<double> Maximum() const;

  private:
    std::vector<double> values_;
    std::vector<std::uint8_t> mask_;
};

// The data-table component's name for its column objects.
using IDoubleArray = DoubleArray;

}  // namespace tarvik
