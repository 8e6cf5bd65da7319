#include "ui/dialogs/dialog_registry.h"

namespace tarvik::ui {

std::vector<int> DialogRegistry::Ids() const {
    std::vector<int> ids;
    for (const auto& [id, runner] : runners_)
        ids.push_back(id);
    return ids;
}

DialogResult DialogRegistry::Run(int id, QWidget* owner, const DialogContext& context) const {
    const auto it = runners_.find(id);
    if (it == runners_.end())
        return DialogResult::Unavailable;
    return it->second(owner, context) ? DialogResult::Ok : DialogResult::Cancel;
}

}  // namespace tarvik::ui
