#pragma once
// Means of valid values across many tables of the same shape: sums and counts are gathered
// one table at a time, then turned into means (mask 255) or 0 with mask 0 where no value was
// valid. Gathering in the same order always gives the same bits.
#include <cstddef>
#include <cstdint>

namespace tarvik {

// sum[i] += v[i] and count[i] += 1 where m[i] is 255. The byte counts must be flushed
// (FlushCounts) at least every 255 calls.
void AccumulateValid(const double* v, const std::uint8_t* m, std::size_t n, double* sum,
                     std::uint8_t* count);

// total[i] += count[i], count[i] = 0.
void FlushCounts(std::uint8_t* count, std::size_t n, std::int64_t* total);

// v[i] = sum[i] / count[i] with mask 255, or 0 with mask 0 for a count of 0. v may be sum.
void FinishMeans(const double* sum, const std::int64_t* count, std::size_t n, double* v,
                 std::uint8_t* m);

}  // namespace tarvik
