#include "processing/quality_limits.h"

#include "components/collection_nodes.h"

#include <array>
#include <utility>

namespace tarvik {

namespace {

using Member = double QualityLimits::*;

constexpr std::array<std::pair<const char*, Member>, 15> kKeys{{
    {"MinValidCells", &QualityLimits::minValidCells},
    {"StationShareWarningInPercent", &QualityLimits::stationShareWarningInPercent},
    {"StationShareAlertInPercent", &QualityLimits::stationShareAlertInPercent},
    {"MinVerticals", &QualityLimits::minVerticals},
    {"MinWidthForVerticalsInM", &QualityLimits::minWidthForVerticalsInM},
    {"MaxDepthChangeInPercent", &QualityLimits::maxDepthChangeInPercent},
    {"MaxSpacingRatio", &QualityLimits::maxSpacingRatio},
    {"MaxFlowAngleInDegrees", &QualityLimits::maxFlowAngleInDegrees},
    {"MaxStationExtrapolatedInPercent", &QualityLimits::maxStationExtrapolatedInPercent},
    {"MaxSectionExtrapolatedInPercent", &QualityLimits::maxSectionExtrapolatedInPercent},
    {"MaxHeadingSpreadInDegrees", &QualityLimits::maxHeadingSpreadInDegrees},
    {"MaxVelocityVariationInPercent", &QualityLimits::maxVelocityVariationInPercent},
    {"MinSpeedForChecksInMPerS", &QualityLimits::minSpeedForChecksInMPerS},
    {"MaxProfileDeviationInSpreads", &QualityLimits::maxProfileDeviationInSpreads},
    {"MaxExtrapolationMisfitInPercent", &QualityLimits::maxExtrapolationMisfitInPercent},
}};

}  // namespace

QualityLimits ReadQualityLimits(const Collection& programSettings) {
    QualityLimits limits;
    const CollectionPtr node = ChildNode(programSettings, kQualityNode);
    if (!node)
        return limits;
    // The member still holds its default at this point, so it serves as the fallback for its own
    // key.
    for (const auto& [name, member] : kKeys)
        limits.*member = node->Read<double>(name, limits.*member);
    return limits;
}

void WriteQualityLimits(Collection& qualityNode, const QualityLimits& limits) {
    for (const auto& [name, member] : kKeys)
        qualityNode.SetItem(name, Variant(limits.*member));
}

void AddQualityDefaults(Collection& qualityNode) {
    const QualityLimits defaults;
    for (const auto& [name, member] : kKeys)
        qualityNode.Value(name, Variant(defaults.*member));
}

}  // namespace tarvik
