#pragma once
// Two groups of processing settings read and written as one record each: the profile
// extrapolation settings (node "Processing"/"ProfileExtrapolation" of the "Settings" tree) and
// the shallow-water cell acceptance settings (node "Processing"/"ShallowWater").
// The member defaults are the values a read supplies for an absent key.
#include <cstdint>
#include <string_view>

#include "components/collection.h"

namespace tarvik {

// The node of the settings tree that holds the extrapolation settings.
inline constexpr std::string_view kExtrapolationNode = "Processing/ProfileExtrapolation";

// Velocity profile extrapolation: the instrument system's record and the processing pass's
// parameters alike (the dialog's choice indices).
struct ExtrapolationSettings {
    std::uint8_t sameTopBottom = 0;      // "SameTopBottom": 1 independent bottom settings
    std::uint8_t topFitType = 1;         // "TopFitType": 0 constant, 1 power fit
    std::uint8_t bottomFitType = 1;      // "BottomFitType"
    std::uint8_t topEntireProfile = 0;   // "TopEntireProfile": 1 the first NumTopCells cells
    std::uint8_t bottEntireProfile = 0;  // "BottEntireProfile": 1 the last NumBottomCells cells
    double topExponent = 1.0 / 6.0;      // "TopExponent"
    double bottomExponent = 1.0 / 6.0;   // "BottomExponent"
    std::uint8_t numBottomCells = 1;     // "NumBottomCells"
    std::uint8_t numTopCells = 1;        // "NumTopCells"
    std::uint8_t discardType = 1;        // "DiscardType": 0 cells, 1 percent, other none
    std::uint8_t discardCells = 1;       // "DiscardCells"
    double discardPercent = 10.0;        // "DiscardPercent"
    std::uint8_t useShallowWater = 1;    // "UseShallowWater"

    bool operator==(const ExtrapolationSettings&) const = default;
};

// The extrapolation settings of a settings tree; absent nodes and keys give the defaults and
// nothing is created.
ExtrapolationSettings ReadExtrapolationSettings(const Collection& settings);

struct OrvShallowWaterSettings {
    double maxSwVelocity = 1.0;           // "MaxSwVelocity"
    std::uint8_t useWaterCells = 1;       // "UseWaterCells"
    std::uint8_t maxWaterCells = 3;       // "MaxWaterCells"
    std::uint8_t useFirstCellFactor = 1;  // "UseFirstCellFactor"
    double firstCellFactor = 0.5;         // "FirstCellFactor"
    std::uint8_t useBoatSpeedFactor = 1;  // "UseBoatSpeedFactor"
    double boatSpeedFactor = 0.85;        // "BoatSpeedFactor"
    std::uint8_t useCorrelationMin = 1;   // "UseCorrelationMin"
    double correlationMin = 10.0;         // "CorrelationMin"

    bool operator==(const OrvShallowWaterSettings&) const = default;
};

}  // namespace tarvik
