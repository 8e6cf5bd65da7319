#pragma once
// A column's value and mask arrays owned by a test, handed to the processing steps as a
// ColumnRef.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "processing/column_ref.h"

namespace tarvik::test {

struct ColumnBuffer {
    std::vector<double> v;
    std::vector<std::uint8_t> m;

    ColumnBuffer() = default;
    // Every element valid with the given values.
    ColumnBuffer(std::initializer_list<double> values) : v(values), m(values.size(), 255) {}
    // n elements of one value and mask.
    ColumnBuffer(int n, double value, std::uint8_t mask = 255)
        : v(static_cast<std::size_t>(n), value), m(static_cast<std::size_t>(n), mask) {}

    ColumnRef Ref() { return {v.data(), m.data()}; }
    void SetMissing(int i) {
        v[static_cast<std::size_t>(i)] = 32767.0;
        m[static_cast<std::size_t>(i)] = 0;
    }
};

}  // namespace tarvik::test
