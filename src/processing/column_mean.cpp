/*
 * Averages valid values element by element over many tables, using narrow byte counts that are
 * moved into 64-bit totals before the division.
 */
#include "processing/column_mean.h"

#include "processing/lane_select.h"

namespace tarvik {

TARVIK_VECTOR_CLONES
void AccumulateValid(const double* v, const std::uint8_t* m, std::size_t n, double* sum,
                     std::uint8_t* count) {
    // The restrict promise lets the loop be vectorised, so the four arrays must not overlap.
    const double* __restrict values = v;
    const std::uint8_t* __restrict masks = m;
    double* __restrict sums = sum;
    std::uint8_t* __restrict counts = count;
    for (std::size_t i = 0; i < n; ++i) {
        const bool valid = masks[i] == 255;
        // An invalid entry adds 0.0, so its stored value never reaches the sum.
        sums[i] += SelectValue(valid, values[i], 0.0);
        counts[i] = static_cast<std::uint8_t>(counts[i] + (valid ? 1 : 0));
    }
}

// Emptying the byte counts in time matters because one more after 255 would wrap to 0.
void FlushCounts(std::uint8_t* count, std::size_t n, std::int64_t* total) {
    for (std::size_t i = 0; i < n; ++i) {
        total[i] += count[i];
        count[i] = 0;
    }
}

void FinishMeans(const double* sum, const std::int64_t* count, std::size_t n, double* v,
                 std::uint8_t* m) {
    for (std::size_t i = 0; i < n; ++i) {
        const bool any = count[i] > 0;
        // The sum is read before v is written at the same index, which is why both may be one
        // array.
        v[i] = any ? sum[i] / static_cast<double>(count[i]) : 0.0;
        m[i] = any ? 255 : 0;
    }
}

}  // namespace tarvik
