#pragma once
// The dialogs the core runs by template number. A number no dialog has been built for yet
// tells the operator so; it never passes silently.
#include <functional>
#include <map>

class QWidget;

namespace tarvik::ui {

class DialogRegistry {
  public:
    // Runs modally over the owner; true when it ended with OK.
    using Runner = std::function<bool(QWidget* owner)>;

    void Add(int id, Runner runner) { runners_[id] = std::move(runner); }
    bool Has(int id) const { return runners_.count(id) != 0; }
    // The dialog's result; false, after the "not available yet" message, for an unknown id.
    bool Run(int id, QWidget* owner) const;

  private:
    std::map<int, Runner> runners_;
};

}  // namespace tarvik::ui
