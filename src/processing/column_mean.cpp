#include "processing/column_mean.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvik {

void AccumulateValid(const double* v, const std::uint8_t* m, std::size_t n, double* sum,
                     std::uint8_t* count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen masks at a time, widened to one all-ones or all-zero 64-bit lane per value.
    const __m128i all = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + i));
        const __m128i valid8 = _mm_cmpeq_epi8(bytes, all);
        __m128i* c8 = reinterpret_cast<__m128i*>(count + i);
        _mm_storeu_si128(c8, _mm_sub_epi8(_mm_loadu_si128(c8), valid8));
        const __m128i valid16[2] = {_mm_unpacklo_epi8(valid8, valid8),
                                    _mm_unpackhi_epi8(valid8, valid8)};
        for (int h = 0; h < 2; ++h) {
            const __m128i valid32[2] = {_mm_unpacklo_epi16(valid16[h], valid16[h]),
                                        _mm_unpackhi_epi16(valid16[h], valid16[h])};
            for (int q = 0; q < 2; ++q) {
                const __m128i valid64[2] = {_mm_unpacklo_epi32(valid32[q], valid32[q]),
                                            _mm_unpackhi_epi32(valid32[q], valid32[q])};
                for (int k = 0; k < 2; ++k) {
                    const std::size_t at = i + static_cast<std::size_t>(h * 8 + q * 4 + k * 2);
                    const __m128d values = _mm_loadu_pd(v + at);
                    const __m128d kept = _mm_and_pd(values, _mm_castsi128_pd(valid64[k]));
                    _mm_storeu_pd(sum + at, _mm_add_pd(_mm_loadu_pd(sum + at), kept));
                }
            }
        }
    }
#endif
    for (; i < n; ++i) {
        const bool valid = m[i] == 255;
        sum[i] += valid ? v[i] : 0.0;
        count[i] += valid ? 1 : 0;
    }
}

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
        v[i] = any ? sum[i] / static_cast<double>(count[i]) : 0.0;
        m[i] = any ? 255 : 0;
    }
}

}  // namespace tarvik
