#pragma once
// The settings viewer: a settings collection as a tree of names, types and values.
#include <QString>

class QWidget;

namespace tarvik {
class Collection;
}

namespace tarvik::ui {

// Shows the tree modally under the title until the operator closes it.
void ShowSettingsTreeDialog(QWidget* owner, const QString& title, const Collection& tree);

}  // namespace tarvik::ui
