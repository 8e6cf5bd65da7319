#include "app/dialogs/extrapolation_review_model.h"

#include "components/text_format.h"

namespace tarvik {

namespace {

bool SameLaw(const LayerFit& a, const LayerFit& b) {
    return a.fitType == b.fitType && a.entireProfile == b.entireProfile &&
           (a.fitType == 0 || a.exponent == b.exponent) &&
           (a.entireProfile == 0 || a.numCells == b.numCells);
}

std::string Percent(double residual) {
    return Format("%.1f %%", residual * 100.0);
}

}  // namespace

bool SameLaws(const ExtrapolationSettings& a, const ExtrapolationSettings& b) {
    return SameLaw(TopFit(a), TopFit(b)) && SameLaw(BottomFit(a), BottomFit(b));
}

ExtrapolationReviewModel::ExtrapolationReviewModel(const COrvProcessedData* data) {
    if (data != nullptr) {
        review_ = ReviewExtrapolation(*data);
    } else {
        review_.reason = "No measurement is open.";
    }
}

ExtrapolationReviewView ExtrapolationReviewModel::View(
    const std::optional<ExtrapolationSettings>& edited) const {
    ExtrapolationReviewView v;
    if (!edited) {
        v.current = "These settings: correct the entry first";
    } else if (const auto r = FitResidual(review_.profiles, *edited)) {
        v.current = "These settings: residual " + Percent(*r);
    } else {
        v.current = "These settings: no measured cells to judge them";
    }
    if (!review_.canSuggest) {
        v.best = review_.reason;
        return v;
    }
    v.best = "Best fit: " + DescribeExtrapolation(review_.suggested) + ", residual " +
             Percent(review_.suggestedResidual);
    v.useBestEnabled = edited && !SameLaws(*edited, review_.suggested);
    return v;
}

ExtrapolationSettings ExtrapolationReviewModel::WithBest(
    const ExtrapolationSettings& edited) const {
    if (!review_.canSuggest)
        return edited;
    ExtrapolationSettings s = edited;
    const ExtrapolationSettings& b = review_.suggested;
    s.sameTopBottom = b.sameTopBottom;
    s.topFitType = b.topFitType;
    s.topEntireProfile = b.topEntireProfile;
    if (b.topFitType == 1)
        s.topExponent = b.topExponent;
    if (b.topEntireProfile == 1)
        s.numTopCells = b.numTopCells;
    if (b.sameTopBottom != 0) {
        s.bottomFitType = b.bottomFitType;
        s.bottEntireProfile = b.bottEntireProfile;
        if (b.bottomFitType == 1)
            s.bottomExponent = b.bottomExponent;
        if (b.bottEntireProfile == 1)
            s.numBottomCells = b.numBottomCells;
    }
    return s;
}

}  // namespace tarvik
