/*
 * Removes ranges from the column and finds its extremes, keeping values and mask bytes in step by
 * index.
 */
#include "components/double_array.h"

#include <algorithm>

namespace tarvik {

void DoubleArray::Erase(std::size_t first, std::size_t count) {
    if (first >= values_.size())
        return;
    // With six elements, first 3 and count 5, the end is clamped to 6 and elements 3 to 5 go.
    const std::size_t last = std::min(values_.size(), first + count);
    const auto f = static_cast<std::ptrdiff_t>(first);
    const auto l = static_cast<std::ptrdiff_t>(last);
    values_.erase(values_.begin() + f, values_.begin() + l);
    mask_.erase(mask_.begin() + f, mask_.begin() + l);
}

std::optional<double> DoubleArray::Minimum() const {
    std::optional<double> best;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        // The mask decides, not the value, so the stored filler of a missing element never becomes
        // an extreme.
        if (mask_[i] != kMaskMissing && (!best || values_[i] < *best))
            best = values_[i];
    }
    return best;
}

std::optional<double> DoubleArray::Maximum() const {
    std::optional<double> best;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (mask_[i] != kMaskMissing && (!best || values_[i] > *best))
            best = values_[i];
    }
    return best;
}

}  // namespace tarvik
