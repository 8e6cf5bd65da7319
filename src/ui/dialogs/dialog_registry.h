#pragma once
// The dialogs the core runs by template number, registered by the frame (frame/dialog_factory).
// A number no dialog has been built for answers Unavailable, and the core says so.
#include <functional>
#include <map>

#include "app/user_interface.h"

class QWidget;

namespace tarvik::ui {

class DialogRegistry {
  public:
    // Runs modally over the owner on the context; true when it ended with OK.
    using Runner = std::function<bool(QWidget* owner, const DialogContext& context)>;

    void Add(int id, Runner runner) { runners_[id] = std::move(runner); }
    bool Has(int id) const { return runners_.count(id) != 0; }
    std::vector<int> Ids() const;
    DialogResult Run(int id, QWidget* owner, const DialogContext& context) const;

  private:
    std::map<int, Runner> runners_;
};

}  // namespace tarvik::ui
