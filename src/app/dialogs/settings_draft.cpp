#include "app/dialogs/settings_draft.h"

#include "app/dialogs/dialog_context.h"
#include "components/tree_changes.h"

namespace tarvik {

SettingsDraft::SettingsDraft(COrvSystem& live) : live_(live) {
    Reload();
}

std::size_t SettingsDraft::Store() {
    const auto settings = TreeChanges(*base_.Settings(), *draft_.Settings());
    const auto system = TreeChanges(*base_.System(), *draft_.System());
    ApplyTreeChanges(live_.Settings(), settings);
    ApplyTreeChanges(live_.System(), system);
    base_.CopyFrom(draft_);
    return settings.size() + system.size();
}

void SettingsDraft::Reload() {
    base_.CopyFrom(live_);
    draft_.CopyFrom(live_);
}

void CommitDraft(const DialogContext& context, SettingsDraft& draft) {
    if (context.commit)
        context.commit(draft);
    else
        draft.Store();
}

}  // namespace tarvik
