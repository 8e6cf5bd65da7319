#pragma once
// What the instrument's system frequency code ("SystemFreq", 0..7) stands for: its label and
// the range and cell-size limits of that frequency. Codes outside 0..7 belong to no known
// system: they have the empty label and every limit 0.
#include <string_view>

namespace tarvik {

struct OrvFrequencyLimits {
    double maxRangeM = 0.0;
    double absoluteMaxRangeM = 0.0;
    double pcMaxRangeM = 0.0;          // pulse-coherent
    double defaultMinCellSizeM = 0.0;  // used when the instrument gave no cell limits
    double defaultMaxCellSizeM = 0.0;
    double pcMinCellSizeM = 0.0;
    double pcMaxCellSizeM = 0.0;
};

inline constexpr int kOrvFrequencyCount = 8;

// "3000 kHz", "1500 kHz", ...; empty for an unknown code.
std::string_view OrvFrequencyLabel(int code);

// The limits of a code; all 0 for an unknown code.
OrvFrequencyLimits OrvFrequencyLimitsOf(int code);

}  // namespace tarvik
