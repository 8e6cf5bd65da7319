/*
 * Runs the dialog runner registered under a number and returns its result, or shows a message and
 * returns false without one.
 */
#include "ui/dialogs/dialog_registry.h"

#include <QMessageBox>

namespace tarvik::ui {

bool DialogRegistry::Run(int id, QWidget* owner) const {
    const auto it = runners_.find(id);
    if (it != runners_.end())
        return it->second(owner);
    QMessageBox::information(
        owner, QStringLiteral("Tarvik"),
        QStringLiteral("This dialog (%1) is not available yet in this version.").arg(id));
    return false;
}

}  // namespace tarvik::ui
