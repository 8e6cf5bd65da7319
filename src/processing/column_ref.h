#pragma once
// One column of a table as the processing steps see it: the raw value and mask arrays.
#include <cstdint>

#include "components/missing_value.h"

namespace tarvik {

struct ColumnRef {
    double* v = nullptr;
    std::uint8_t* m = nullptr;

    explicit operator bool() const { return v != nullptr && m != nullptr; }
    bool Valid(int i) const { return m[i] == 255; }
    void Set(int i, double value, std::uint8_t mask) {
        v[i] = value;
        m[i] = mask;
    }
    void SetValid(int i, double value) { Set(i, value, 255); }
    void SetMissing(int i) { Set(i, kMissingValue, 0); }
};

// A value with its mask, for single results.
struct MaskedValue {
    double value = kMissingValue;
    std::uint8_t mask = 0;
    bool operator==(const MaskedValue&) const = default;
};

}  // namespace tarvik
