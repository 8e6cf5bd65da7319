/*
 * Fills a settings collection with nested nodes and values of several types, opens the dialog on
 * it and reads the rows back from its tree widget as name, type and value. A second test sends
 * keys to the tree to see which of them closes the dialog. The collection is filled before the
 * dialog is built from it, and the rows are expected in the order in which the entries were added.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "components/collection.h"
#include "ui/dialogs/settings_tree_dialog.h"

namespace tarvik::ui {
namespace {

QStringList Row(const QTreeWidgetItem* item) {
    return {item->text(0), item->text(1), item->text(2)};
}

TEST(SettingsTreeDialog, ShowsNamesReadableTypesAndValuesNodeByNode) {
    Collection tree;
    tree.SetItem("Title", Variant("Upper gauge"));
    const CollectionPtr display = tree.CreateNode("Display");
    display->SetItem("UnitSystem", Variant(std::uint8_t{1}));
    display->SetItem("Precision", Variant(std::int16_t{3}));
    const CollectionPtr deep = display->CreateNode("Colours");
    // Above the largest signed 32-bit value, 2147483647, so reading it as signed would show a
    // negative number.
    deep->SetItem("Bed", Variant(std::uint32_t{4278190335u}));
    tree.SetItem("RatedDischargeInM3", Variant(12.5));
    tree.SetItem("Ice", Variant(true));
    tree.SetItem("Count", Variant(std::int32_t{-7}));

    SettingsTreeDialog dialog("System Settings", tree);
    EXPECT_EQ(dialog.windowTitle(), "System Settings");
    QTreeWidget& view = dialog.Tree();
    ASSERT_EQ(view.topLevelItemCount(), 5);
    EXPECT_EQ(Row(view.topLevelItem(0)), QStringList({"Title", "text", "Upper gauge"}));
    const QTreeWidgetItem* node = view.topLevelItem(1);
    // The count covers direct children: two values and the node Colours, but not the Bed inside
    // it.
    EXPECT_EQ(Row(node), QStringList({"Display", "node", "3 items"}));
    EXPECT_TRUE(node->isExpanded());
    ASSERT_EQ(node->childCount(), 3);
    EXPECT_EQ(Row(node->child(0)), QStringList({"UnitSystem", "8-bit unsigned integer", "1"}));
    EXPECT_EQ(Row(node->child(1)), QStringList({"Precision", "16-bit integer", "3"}));
    const QTreeWidgetItem* colours = node->child(2);
    EXPECT_EQ(Row(colours), QStringList({"Colours", "node", "1 item"}));
    EXPECT_FALSE(colours->isExpanded());  // deeper levels open on demand
    ASSERT_EQ(colours->childCount(), 1);
    EXPECT_EQ(Row(colours->child(0)),
              QStringList({"Bed", "32-bit unsigned integer", "4278190335"}));
    EXPECT_EQ(view.topLevelItem(2)->text(1), "real number");
    EXPECT_EQ(view.topLevelItem(3)->text(1), "boolean");
    EXPECT_EQ(Row(view.topLevelItem(4)), QStringList({"Count", "32-bit integer", "-7"}));
}

TEST(SettingsTreeDialog, EnterLeavesItOpenEscapeClosesIt) {
    Collection tree;
    tree.SetItem("A", Variant(std::int32_t{1}));
    SettingsTreeDialog dialog("AllSettings", tree);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    dialog.Tree().setFocus();
    // The spy listens from before Enter, so a count of one after Escape also shows that Enter did
    // not finish the dialog.
    QSignalSpy finished(&dialog, &QDialog::finished);
    QTest::keyClick(&dialog.Tree(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog.Tree(), Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace tarvik::ui
