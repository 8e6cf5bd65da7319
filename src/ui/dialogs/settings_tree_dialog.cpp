#include "ui/dialogs/settings_tree_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "components/collection.h"

namespace tarvik::ui {
namespace {

void AddItems(QTreeWidgetItem* parent, QTreeWidget* tree, const Collection& node) {
    for (int i = 0; i < node.Count(); ++i) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, QString::fromStdString(node.Name(i)));
        if (node.IsNode(i)) {
            item->setText(1, QStringLiteral("node"));
            if (const auto child = node.At(i))
                AddItems(item, tree, *child);
        } else {
            const Variant v = node.Item(i);
            item->setText(1, QString::number(static_cast<int>(v.Type())));
            item->setText(2, QString::fromStdString(v.ToText()));
        }
    }
}

}  // namespace

void ShowSettingsTreeDialog(QWidget* owner, const QString& title, const Collection& tree) {
    QDialog dialog(owner);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QTreeWidget(&dialog);
    view->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Value")});
    AddItems(nullptr, view, tree);
    view->expandToDepth(0);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, 480);
    dialog.exec();
}

}  // namespace tarvik::ui
