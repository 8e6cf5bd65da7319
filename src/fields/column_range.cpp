#include "fields/column_range.h"

#include <algorithm>
#include <cmath>

#include "components/double_array.h"

namespace tarvik {

// Brings p to the largest power of ten not above a third of the range, then tries 5p and 2p. For a
// range of 100, r is 33.3 and p is 10, so the step is 20.
double NiceStep(double range) {
    const double r = std::fabs(range / 3.0);
    // Without this exit a zero range would shrink p until it underflows, giving a step of 0.
    if (!(r > 0.0) || !std::isfinite(r))
        return 1.0;
    double p = 1.0;
    while (p < r)
        p *= 10.0;
    while (p > r)
        p *= 0.1;
    if (r > 5.0 * p)
        return 5.0 * p;
    if (r > 2.0 * p)
        return 2.0 * p;
    return p;
}

bool GetColumnRange(const CColumnTable& table, std::string_view field, int maxColumns,
                    ColumnRange& range) {
    range = ColumnRange{};
    const int first = table.Find(field, 0);
    if (first < 0)
        return false;
    const int n = std::min(table.Entry(first).field->NumColumns(), maxColumns);
    if (n < 1) {
        range.minimum = kMissingValue;
        range.maximum = -kMissingValue;
        return true;
    }
    double lo = kMissingValue;
    double hi = -kMissingValue;
    for (int c = 0; c < n; ++c) {
        const DoubleArray* col = table.Column(field, c);
        // The column count comes from the field's settings, so the table may hold fewer columns.
        if (!col)
            continue;
        const double* v = col->Data();
        const std::uint8_t* m = col->Mask();
        for (std::size_t i = 0; i < col->Count(); ++i) {
            if (m[i] == kMaskMissing || v[i] == kMissingValue)
                continue;
            lo = std::min(lo, v[i]);
            hi = std::max(hi, v[i]);
        }
    }
    // A flat column of 5 becomes 4.5 to 5.5; a column of zeros stays 0 to 0.
    if (lo == hi) {
        hi += std::fabs(hi * 0.1);
        lo -= std::fabs(lo * 0.1);
    }
    range.minimum = lo;
    range.maximum = hi;
    range.step = NiceStep(hi - lo);
    return true;
}

ColumnRange GetRangeOverTables(const std::vector<const CColumnTable*>& tables,
                               std::string_view field, int maxColumns) {
    ColumnRange out{kMissingValue, -kMissingValue, 1.0};
    for (const CColumnTable* t : tables) {
        ColumnRange r;
        if (!t || !GetColumnRange(*t, field, maxColumns, r))
            continue;
        out.minimum = std::min(out.minimum, r.minimum);
        out.maximum = std::max(out.maximum, r.maximum);
    }
    // Not one valid value: the missing-value marker must not become an end of the axis.
    if (out.minimum > out.maximum) {
        out.minimum = 0.0;
        out.maximum = 0.0;
    }
    if (out.minimum == out.maximum) {
        if (out.minimum != 0.0) {
            out.minimum -= std::fabs(out.minimum * 0.1);
            out.maximum += std::fabs(out.maximum * 0.1);
        } else {
            out.maximum = 1.0;
        }
    }
    if (out.minimum > 0.0)
        out.minimum = 0.0;
    out.step = NiceStep(out.maximum - out.minimum);
    return out;
}

}  // namespace tarvik
