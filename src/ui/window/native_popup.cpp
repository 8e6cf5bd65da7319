#include "ui/window/native_popup.h"

#include <QAction>
#include <QMenu>

namespace tarvik::ui {
namespace {

void AddItems(QMenu& menu, const std::vector<PopupItem>& items) {
    for (const PopupItem& item : items) {
        if (!item.submenu.empty()) {
            AddItems(*menu.addMenu(QString::fromStdString(item.text)), item.submenu);
        } else if (item.id == 0) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(QString::fromStdString(item.text));
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            action->setData(item.id);
        }
    }
}

}  // namespace

int RunPopup(const std::vector<PopupItem>& items, QPoint at, QWidget* parent) {
    QMenu menu(parent);
    AddItems(menu, items);
    QAction* chosen = menu.exec(at);
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

}  // namespace tarvik::ui
