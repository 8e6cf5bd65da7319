#pragma once
// Branch-free choices for the per-cell loops: written this way the compiler turns a whole
// loop into vector instructions, and a chosen value keeps its exact bits.
#include <bit>
#include <cstdint>

namespace tarvik {

// a where keep holds, b elsewhere.
inline double SelectValue(bool keep, double a, double b) {
    const std::uint64_t k = std::uint64_t{0} - static_cast<std::uint64_t>(keep);
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & k) |
                                 (std::bit_cast<std::uint64_t>(b) & ~k));
}

// The valid mask (255) where keep holds, the missing mask (0) elsewhere.
inline std::uint8_t SelectMask(bool keep) {
    return static_cast<std::uint8_t>(0u - static_cast<unsigned>(keep));
}

}  // namespace tarvik

// Loops worth wider vectors get a second copy for processors with AVX2, chosen when the
// program loads. Only AVX2 itself: fused multiply-add would change the results' last bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TARVIK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TARVIK_VECTOR_CLONES
#endif
