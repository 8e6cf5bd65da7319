/*
 * Turns a system frequency code into its label and limits by using the code as the index of two
 * parallel tables. Both lookups ask Known first, so -1 or 8 gives an empty result instead of a
 * read outside the table.
 */
#include "instrument/orv_frequency_table.h"

#include <array>

namespace tarvik {
namespace {

constexpr std::array<std::string_view, kOrvFrequencyCount> kLabels{
    "3000 kHz", "1500 kHz", "750 kHz", "500 kHz", "250 kHz", "1000 kHz", "5000 kHz", "125 kHz"};

// Rows follow the code, not the frequency: code 5, the sixth row, is 1000 kHz.
constexpr std::array<OrvFrequencyLimits, kOrvFrequencyCount> kLimits{{
    {6, 6.5, 5, 0.15, 2, 0.01, 2},
    {24, 25, 10, 0.25, 4, 0.02, 4},
    {80, 80, 20, 0.5, 8, 0.1, 8},
    {130, 130, 30, 1.0, 12, 0.2, 12},
    {200, 200, 60, 1.0, 20, 0.5, 20},
    {45, 45, 14, 0.25, 5, 0.04, 5},
    {8, 8, 60, 0.05, 1, 0.5, 20},
    {500, 500, 60, 4.0, 25, 0.5, 20},
}};

bool Known(int code) {
    return code >= 0 && code < kOrvFrequencyCount;
}

}  // namespace

std::string_view OrvFrequencyLabel(int code) {
    return Known(code) ? kLabels[static_cast<std::size_t>(code)] : std::string_view{};
}

OrvFrequencyLimits OrvFrequencyLimitsOf(int code) {
    return Known(code) ? kLimits[static_cast<std::size_t>(code)] : OrvFrequencyLimits{};
}

}  // namespace tarvik
