#include "app/dialogs/snr_threshold_model.h"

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
    const std::optional<double> db = LeadingFiniteNumber(values.threshold.substr(0, 100));
    const KnownSetting* rule = FindKnownSetting("Processing", "SnrThreshold");
    if (!db || (rule != nullptr && (*db < rule->min || *db > rule->max))) {
        return FieldProblem{kSnrThresholdEdit,
                            Format("The SNR threshold is a number from %g to %g dB.",
                                   rule ? rule->min : 0.0, rule ? rule->max : 0.0)};
    }
    draft_.System().SetSnrThreshold(*db);
    CommitDraft(context_, draft_);
    return std::nullopt;
}

}  // namespace tarvik
