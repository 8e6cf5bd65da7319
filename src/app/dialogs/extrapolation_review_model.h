#pragma once
// The fit review beside the extrapolation dialog's controls: the measurement's composite
// normalized profile and the best allowed combination, taken once when the dialog opens (from
// the processing as it stands), and the residual of the settings being edited as they change.
// It only suggests: the button puts the best combination into the controls, the operator
// decides.
#include <optional>
#include <string>

#include "processing/extrapolation_fit.h"

namespace tarvik {

class COrvProcessedData;

struct ExtrapolationReviewView {
    std::string current;  // the residual of the settings shown
    std::string best;     // the best combination and its residual, or why there is none
    bool useBestEnabled = false;
    bool operator==(const ExtrapolationReviewView&) const = default;
};

class ExtrapolationReviewModel {
  public:
    // No document (no measurement open): nothing to review.
    explicit ExtrapolationReviewModel(const COrvProcessedData* data);

    const ExtrapolationReview& Review() const { return review_; }

    // For the settings the controls give; nothing when the controls hold a refused entry.
    ExtrapolationReviewView View(const std::optional<ExtrapolationSettings>& edited) const;

    // The edited settings with the laws of the best combination; the discard and shallow-water
    // settings, and the keys a law does not use, stay as edited.
    ExtrapolationSettings WithBest(const ExtrapolationSettings& edited) const;

  private:
    ExtrapolationReview review_;
};

// Whether two settings extrapolate alike: the same laws for the top and the bottom (an
// exponent counts only for a power law, a cell count only for a cell range).
bool SameLaws(const ExtrapolationSettings& a, const ExtrapolationSettings& b);

}  // namespace tarvik
