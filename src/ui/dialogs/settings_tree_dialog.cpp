/*
 * Turns a settings collection into a read-only tree of text rows and shows it modally. The
 * constructor walks the collection once, recursing into nested nodes, and copies names, type names
 * and values into tree items, so later changes to the collection do not appear in an open dialog.
 * ShowSettingsTreeDialog builds the dialog and blocks until it closes.
 */
#include "ui/dialogs/settings_tree_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "components/collection.h"

namespace tarvik::ui {
namespace {

// The order must match the header labels set in the constructor, since both are matched by column
// index.
enum Column { kName = 0, kType = 1, kValue = 2 };

// A null parent marks the top level, whose items belong to the tree itself; the recursion passes
// the item just made as parent, so the depth of the rows follows the depth of the nodes.
void AddItems(QTreeWidgetItem* parent, QTreeWidget* tree, const Collection& node) {
    for (const Collection::Entry& entry : node.Items()) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(kName, QString::fromStdString(entry.name));
        if (entry.node) {
            item->setText(kType, QStringLiteral("node"));
            const int count = entry.node->Count();
            item->setText(kValue, count == 1 ? QStringLiteral("1 item")
                                             : QStringLiteral("%1 items").arg(count));
            AddItems(item, tree, *entry.node);
        } else {
            item->setText(kType, VarTypeName(entry.value.Type()));
            const QString value = QString::fromStdString(entry.value.ToText());
            item->setText(kValue, value);
            // The tooltip repeats the value so that a text wider than its column can still be read
            // whole.
            item->setToolTip(kValue, value);
        }
    }
}

}  // namespace

QString VarTypeName(VarType type) {
    switch (type) {
        case VarType::Empty:
            return QStringLiteral("empty");
        case VarType::Null:
            return QStringLiteral("null");
        case VarType::Int16:
            return QStringLiteral("16-bit integer");
        case VarType::Int32:
            return QStringLiteral("32-bit integer");
        case VarType::Double:
            return QStringLiteral("real number");
        case VarType::Date:
            return QStringLiteral("date");
        case VarType::Text:
            return QStringLiteral("text");
        case VarType::Bool:
            return QStringLiteral("boolean");
        case VarType::Int8:
            return QStringLiteral("8-bit integer");
        case VarType::UInt8:
            return QStringLiteral("8-bit unsigned integer");
        case VarType::UInt16:
            return QStringLiteral("16-bit unsigned integer");
        case VarType::UInt32:
            return QStringLiteral("32-bit unsigned integer");
    }
    // Reached by a value with no case above. Leaving out a default label lets compilers that check
    // enum switches report a newly added type.
    return QStringLiteral("type %1").arg(static_cast<int>(type));
}

SettingsTreeDialog::SettingsTreeDialog(const QString& title, const Collection& tree, QWidget* owner)
    : QDialog(owner), tree_(new QTreeWidget(this)) {
    setWindowTitle(title);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    tree_->setObjectName(QStringLiteral("settingsTree"));
    tree_->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Value")});
    tree_->setAlternatingRowColors(true);
    tree_->setUniformRowHeights(true);
    AddItems(nullptr, tree_, tree);
    // The first level open: the tree's sections at a glance, their content a click away.
    tree_->expandToDepth(0);
    tree_->header()->setStretchLastSection(true);
    // The columns are measured after the rows are in and the first level is open, because the
    // width comes from the contents.
    tree_->resizeColumnToContents(kName);
    tree_->resizeColumnToContents(kType);
    layout->addWidget(tree_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in a button box, so it arrives as rejected and not as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter on the tree must not close the viewer; only Close and Escape do.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    layout->addWidget(buttons);
    resize(720, 520);
}

void ShowSettingsTreeDialog(QWidget* owner, const QString& title, const Collection& tree) {
    SettingsTreeDialog dialog(title, tree, owner);
    dialog.exec();
}

}  // namespace tarvik::ui
