#include "app/dialogs/snr_threshold_model.h"

#include <limits>

#include "app/dialogs/dialog_context.h"
#include "app/known_settings.h"
#include "components/text_format.h"

namespace tarvik {

SnrThresholdModel::SnrThresholdModel(const DialogContext& context)
    : context_(context), draft_(*context.system) {}

SnrThresholdValues SnrThresholdModel::Load() const {
    return {Format("%.1f", draft_.System().SnrThreshold())};
}

SaveResult SnrThresholdModel::Save(const SnrThresholdValues& values) {
    // A text left as loaded keeps the stored value, which the shown decimal may round.
    if (values == Load()) {
        CommitDraft(context_, draft_);
        return std::nullopt;
    }
    const std::string text = values.threshold.substr(0, 100);
    const double db = LeadingFiniteNumber(text).value_or(std::numeric_limits<double>::infinity());
    if (std::string error = KnownSettingRangeError("Processing", "SnrThreshold", db);
        !error.empty())
        return FieldProblem{kSnrThresholdEdit, error};
    draft_.System().SetSnrThreshold(db);
    CommitDraft(context_, draft_);
    return std::nullopt;
}

}  // namespace tarvik
