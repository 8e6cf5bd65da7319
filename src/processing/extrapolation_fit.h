#pragma once
// How well the top and bottom extrapolation laws fit the measurement's own profiles, and the
// allowed combination that fits them best. Each law is applied as the processing applies it:
// a power law scaled so that its mean over its reference cells (the whole measured profile,
// or the first or last cells) equals their measured mean, from the bed in the bottom layer and
// in open water, from the ice underside in the top layer under ice; a constant is the mean of
// its reference cells. The laws are compared with the medians of the composite normalized
// profile in the bottom and the top third of the flowing depth, where they stand for the
// unmeasured layers; the exponent is the one that minimises the sum of squares there.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "instrument/orv_processing_settings.h"
#include "processing/normalized_profile.h"
#include "processing/profile_extrapolation.h"

namespace tarvik {

// The normalized heights below and above which the bins judge the bottom and the top law.
inline constexpr double kBottomZoneTop = 1.0 / 3.0;
inline constexpr double kTopZoneBottom = 2.0 / 3.0;
// Bins with enough cells needed in each zone, over all profiles, to suggest anything.
inline constexpr int kMinZoneBins = 2;
// The largest cell range tried for a law fitted to the first or last cells.
inline constexpr int kMaxReferenceCells = 10;

enum class ProfileLayer { Top, Bottom };

// The root mean square difference between the laws of the settings and the bin medians of the
// profiles (normalized speed, 0.01 = 1 % of the measured mean); nothing when no bin judges a
// law or a law has no reference cells.
std::optional<double> FitResidual(const CompositeProfiles& profiles,
                                  const ExtrapolationSettings& settings);

struct ExtrapolationReview {
    CompositeProfiles profiles;
    ExtrapolationSettings current;
    std::optional<double> currentResidual;
    bool canSuggest = false;
    std::string reason;  // why nothing is suggested
    // The current settings with the fit keys of the best combination (discard and shallow-water
    // keys unchanged). With the bottom following the top its own keys keep their values.
    ExtrapolationSettings suggested;
    double suggestedResidual = 0.0;
};

// The review of the current settings on the profiles: the best allowed combination, each power
// exponent rounded to 3 decimals as it is suggested. Where a simpler combination (the bottom
// following the top, a law over the entire profile, fewer cells, a power law) fits within the
// noise of the best (0.5 % of the mean speed, or a quarter of the best residual) it is
// preferred.
ExtrapolationReview ReviewExtrapolation(CompositeProfiles profiles,
                                        const ExtrapolationSettings& current);
// The same on the processed measurement with its own settings.
ExtrapolationReview ReviewExtrapolation(const COrvProcessedData& data);

// The law of a layer as a curve over its zone of the profile: (normalized height, normalized
// speed) at `points` heights, scaled to what the law predicts for the zone's bins as they are
// judged; empty when the law has no reference cells in the profile.
std::vector<std::pair<double, double>> LayerLawCurve(const CompositeProfile& profile,
                                                     ProfileLayer layer, const LayerFit& law,
                                                     int points);

// "power fit 0.167 over the entire profile", "constant from the first 2 cells".
std::string DescribeLayerLaw(const LayerFit& law, ProfileLayer layer);
// "top power fit 0.167 over the entire profile, bottom the same" or "top ..., bottom ...".
std::string DescribeExtrapolation(const ExtrapolationSettings& settings);

// The keys of the "ProfileExtrapolation" node a suggestion sets, as (key, text) pairs: the
// same-top-bottom flag and the top keys, and the bottom keys when the bottom is independent.
std::vector<std::pair<std::string, std::string>> FitSettingTexts(
    const ExtrapolationSettings& settings);

}  // namespace tarvik
