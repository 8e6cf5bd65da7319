#pragma once
// The limits of the measurement quality checks: the program settings node "Quality".
#include "components/collection.h"

namespace tarvik {

struct QualityLimits {
    double minValidCells = 2;                     // "MinValidCells"
    double stationShareWarningInPercent = 5;      // "StationShareWarningInPercent"
    double stationShareAlertInPercent = 10;       // "StationShareAlertInPercent"
    double minVerticals = 20;                     // "MinVerticals"
    double minWidthForVerticalsInM = 5;           // "MinWidthForVerticalsInM"
    double maxDepthChangeInPercent = 50;          // "MaxDepthChangeInPercent"
    double maxSpacingRatio = 2;                   // "MaxSpacingRatio"
    double maxFlowAngleInDegrees = 20;            // "MaxFlowAngleInDegrees"
    double maxStationExtrapolatedInPercent = 40;  // "MaxStationExtrapolatedInPercent"
    double maxSectionExtrapolatedInPercent = 25;  // "MaxSectionExtrapolatedInPercent"
    double maxHeadingSpreadInDegrees = 10;        // "MaxHeadingSpreadInDegrees"
    double maxVelocityVariationInPercent = 50;    // "MaxVelocityVariationInPercent"
    // Below this speed the direction and the spread of the samples are noise: the flow-angle
    // and velocity-variation checks leave the vertical alone.
    double minSpeedForChecksInMPerS = 0.05;   // "MinSpeedForChecksInMPerS"
    double maxProfileDeviationInSpreads = 6;  // "MaxProfileDeviationInSpreads"
    // How much worse (percent of the verticals' mean speed) the extrapolation settings may fit
    // the measured profiles than the best allowed combination.
    double maxExtrapolationMisfitInPercent = 2;  // "MaxExtrapolationMisfitInPercent"

    bool operator==(const QualityLimits&) const = default;
};

// The program settings node of the limits.
inline constexpr const char* kQualityNode = "Quality";

// The limits from the program settings (their "Quality" node); a missing node or key keeps
// its default. Nothing is created.
QualityLimits ReadQualityLimits(const Collection& programSettings);

// Writes every limit into the node.
void WriteQualityLimits(Collection& qualityNode, const QualityLimits& limits);

// Adds each missing limit with its default (values present stay), so that the program settings
// file shows them all.
void AddQualityDefaults(Collection& qualityNode);

}  // namespace tarvik
