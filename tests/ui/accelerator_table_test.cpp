#include <gtest/gtest.h>

#include <QKeySequence>
#include <algorithm>

#include "app/command_table.h"
#include "support/test_dir.h"
#include "ui/keys/accelerator_table.h"

namespace tarvik::ui {
namespace {

const std::filesystem::path kShipped =
    std::filesystem::path(TARVIK_SOURCE_DIR) / "resources" / "Accelerators";

QKeyCombination Key(Qt::KeyboardModifiers mods, Qt::Key key) {
    return QKeyCombination(mods, key);
}

// Compares only the text before the first blank, because a binding may carry an argument:
// "ShowResultsPage 3" is looked up as "ShowResultsPage". Without a blank, find gives npos and
// substr keeps the whole text.
bool IsCommandName(const std::string& text) {
    const std::string name = text.substr(0, text.find(' '));
    return std::any_of(kCommandTable.begin(), kCommandTable.end(),
                       [&](const CommandEntry& e) { return e.name == name; });
}

TEST(AcceleratorTable, ShippedFilesLoadCleanlyAndNameOnlyRegisteredCommands) {
    for (const char* file : {"Global.acc", "ViewStationResults.acc"}) {
        AcceleratorTable table;
        EXPECT_TRUE(table.Load(kShipped / file).isEmpty()) << file;
        EXPECT_FALSE(table.Empty()) << file;
        for (const std::string& command : table.Commands())
            EXPECT_TRUE(IsCommandName(command)) << file << ": " << command;
    }
    AcceleratorTable global;
    global.Load(kShipped / "Global.acc");
    EXPECT_EQ(global.CommandFor(Key(Qt::ControlModifier, Qt::Key_O)), "OpenFile");
    EXPECT_EQ(global.CommandFor(Key(Qt::ControlModifier, Qt::Key_S)), "SaveFile");
    EXPECT_EQ(global.CommandFor(Key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S)),
              "SaveFileAs");
    EXPECT_EQ(global.CommandFor(Key(Qt::NoModifier, Qt::Key_F1)), "QuickStartGuide");
    EXPECT_EQ(global.CommandFor(Key(Qt::NoModifier, Qt::Key_S)), std::nullopt);
    AcceleratorTable station;
    station.Load(kShipped / "ViewStationResults.acc");
    EXPECT_EQ(station.CommandFor(Key(Qt::NoModifier, Qt::Key_PageUp)), "PreviousStation");
    EXPECT_EQ(station.CommandFor(Key(Qt::NoModifier, Qt::Key_PageDown)), "NextStation");
}

TEST(AcceleratorTable, BadLinesAreNamedAndSkippedTheRestLoads) {
    const std::filesystem::path file = test::TestPath("Keys.acc");
    test::WriteFileBytes(file,
                         "# a comment\r\n"
                         "\r\n"
                         "Ctrl+S   SaveFile\r\n"
                         "F4\r\n"                        // 4: no command
                         "Ctrl+Frobnicate OpenFile\r\n"  // 5: no such key
                         "Ctrl+K, Ctrl+S SaveFile\r\n"   // 6: two presses
                         "  shift+ctrl+f   ShowResultsPage 3  \n"
                         "\tF2\tShowAllSettings\n");
    AcceleratorTable table;
    const QStringList problems = table.Load(file);
    // An assertion that stops the test, because the checks below index three entries of the list.
    ASSERT_EQ(problems.size(), 3) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith("Keys.acc, line 4: ")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].startsWith("Keys.acc, line 5: ")) << problems[1].toStdString();
    EXPECT_TRUE(problems[2].startsWith("Keys.acc, line 6: ")) << problems[2].toStdString();
    // Eight lines less the comment, the empty one and the three bad ones leave three bindings.
    EXPECT_EQ(table.Size(), 3);
    EXPECT_EQ(table.CommandFor(Key(Qt::ControlModifier, Qt::Key_S)), "SaveFile");
    // Modifiers in any order and case; blanks inside the command kept, around it dropped.
    EXPECT_EQ(table.CommandFor(Key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F)),
              "ShowResultsPage 3");
    EXPECT_EQ(table.CommandFor(Key(Qt::NoModifier, Qt::Key_F2)), "ShowAllSettings");
}

TEST(AcceleratorTable, AKeyBoundTwiceTakesTheLaterLineAndSaysSo) {
    AcceleratorTable table;
    const QStringList problems =
        table.LoadText("Ctrl+S SaveFile\nF1 HelpAbout\nctrl+s ExportData\n", "Twice.acc");
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith("Twice.acc, line 3: ")) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains("line 1")) << problems[0].toStdString();
    EXPECT_EQ(table.Size(), 2);
    EXPECT_EQ(table.CommandFor(Key(Qt::ControlModifier, Qt::Key_S)), "ExportData");
}

TEST(AcceleratorTable, AMissingFileLeavesTheTableEmptyAndSaysSo) {
    AcceleratorTable table;
    // The table holds a binding beforehand, so finding it empty at the end shows that a failed
    // Load also drops what was there.
    table.LoadText("F1 HelpAbout\n", "x");
    const QStringList problems = table.Load(test::TestPath("none.acc"));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("none.acc"));
    EXPECT_TRUE(table.Empty());
}

TEST(AcceleratorTable, KeysMatchAsTheOperatorSeesThem) {
    AcceleratorTable table;
    ASSERT_TRUE(table
                    .LoadText("Return OkNewStation\n"
                              "Ctrl++ NextStation\n"
                              "Ctrl+? HelpAbout\n"
                              "Ctrl+Shift+S SaveFile\n"
                              "Shift+Tab PreviousStation\n"
                              "8 ShowDataPage\n",
                              "Keys.acc")
                    .isEmpty());
    struct Case {
        QKeyCombination pressed;
        std::optional<std::string> command;
    };
    // Qt reports Shift+Tab as Key_Backtab, marks keypad keys with KeypadModifier, and leaves Shift
    // set on a shifted symbol, so Ctrl++ can arrive as Ctrl+Shift+Plus. These presses must still
    // find the binding as it is written in the file, while Shift keeps Return, letters and digits
    // apart from their plain forms.
    const Case cases[] = {
        {Key(Qt::NoModifier, Qt::Key_Return), "OkNewStation"},
        {Key(Qt::KeypadModifier, Qt::Key_Enter), "OkNewStation"},  // the keypad's Enter
        {Key(Qt::ShiftModifier, Qt::Key_Return), std::nullopt},
        {Key(Qt::ControlModifier, Qt::Key_Plus), "NextStation"},
        {Key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Plus), "NextStation"},
        {Key(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus), "NextStation"},
        {Key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Question), "HelpAbout"},
        {Key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S), "SaveFile"},
        {Key(Qt::ControlModifier, Qt::Key_S), std::nullopt},  // Shift counts on letters
        {Key(Qt::ShiftModifier, Qt::Key_Backtab), "PreviousStation"},
        {Key(Qt::KeypadModifier, Qt::Key_8), "ShowDataPage"},
        {Key(Qt::ShiftModifier, Qt::Key_8), std::nullopt},  // Shift counts on digits
    };
    for (const Case& c : cases) {
        // The message spells out the pressed combination, since the loop gives all cases the same
        // source line.
        EXPECT_EQ(table.CommandFor(c.pressed), c.command)
            << QKeySequence(c.pressed).toString().toStdString();
    }
}

}  // namespace
}  // namespace tarvik::ui
