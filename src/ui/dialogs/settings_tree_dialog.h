#pragma once
// The settings viewer: a settings collection as a tree of names, types and values. It shows a
// copy taken when it opens and keeps nothing (no size, no expanded branches) between runs.
#include <QDialog>
#include <QString>

#include "components/variant.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tarvik {
class Collection;
}

namespace tarvik::ui {

// The readable name of a value's type ("16-bit integer", "text", ...).
QString VarTypeName(VarType type);

class SettingsTreeDialog : public QDialog {
    Q_OBJECT
  public:
    SettingsTreeDialog(const QString& title, const Collection& tree, QWidget* owner = nullptr);
    QTreeWidget& Tree() { return *tree_; }

  private:
    QTreeWidget* tree_;
};

// Shows the tree modally under the title until the operator closes it (Close or Escape).
void ShowSettingsTreeDialog(QWidget* owner, const QString& title, const Collection& tree);

}  // namespace tarvik::ui
