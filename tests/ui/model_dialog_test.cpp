// The frame every dialog is built on: the tip at the refused field, Apply with its reload, the
// help page of the focused control.
#include "ui/dialogs/model_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <fstream>

#include "app/dialogs/dialog_context.h"
#include "support/test_dir.h"
#include "ui/panels/help_panel_widget.h"
#include "ui/panels/tip_window.h"

namespace tarvik::ui {
namespace {

TEST(ModelDialog, RefusesAtTheFieldAppliesWithAReloadAndHelpsTheFocusedControl) {
    const auto help = test::TestPath("Help");
    std::filesystem::create_directories(help);
    std::ofstream(help / "MaximumDepth.xml") << "<p>depth</p>";
    std::ofstream(help / "Other.xml") << "<p>other</p>";
    DialogContext context;
    context.helpFolder = help;

    ModelDialog dialog(QStringLiteral("Test"), ModelDialog::Buttons::OkApplyCancel);
    auto* depth = new QLineEdit(&dialog);
    ModelDialog::Name(depth, 1089);
    auto* cells = new QLineEdit(&dialog);
    ModelDialog::Name(cells, 1090);
    dialog.Body().addWidget(depth);
    dialog.Body().addWidget(cells);
    std::string value;
    dialog.Form().Text(cells, value);
    int loads = 0;
    dialog.SetLoad([&] {
        ++loads;
        value = "10";
        dialog.Form().Fill();
    });
    dialog.SetSave([&]() -> SaveResult {
        if (value != "15")
            return FieldProblem{1090, "Number of cells: 15 only"};
        return std::nullopt;
    });
    HelpPanelWidget& panel = dialog.AddHelp(context, {{1089, "MaximumDepth"}}, "Other");
    EXPECT_EQ(dialog.Control(1113), &panel);

    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    depth->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Topic() == "MaximumDepth"; }));
    cells->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Topic() == "Other"; }));

    cells->setText("12");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Tip().isVisible());
    EXPECT_EQ(dialog.Tip().Text(), "Number of cells: 15 only");
    QTest::keyClicks(cells, "5");  // an edit takes the tip away
    EXPECT_FALSE(dialog.Tip().isVisible());

    cells->setText("15");
    EXPECT_TRUE(dialog.Apply());
    EXPECT_TRUE(dialog.Applied());
    EXPECT_EQ(loads, 1);  // Load runs in Run; Apply reloads
    EXPECT_EQ(cells->text(), "10");
    EXPECT_TRUE(dialog.isVisible());
}

// A dialog keeps the size its content asks for, so the window manager gives it no resize
// handle (an empty strip under the buttons); a wider minimum still holds, and a row shown later
// makes it grow rather than be cut.
TEST(ModelDialog, TakesTheSizeOfItsContentAndFollowsIt) {
    ModelDialog dialog(QStringLiteral("Sized"), ModelDialog::Buttons::OkCancel);
    dialog.Body().addWidget(new QLineEdit(&dialog));
    auto* later = new QLineEdit(&dialog);
    later->hide();
    dialog.Body().addWidget(later);
    dialog.SetMinimumContentWidth(420);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_GE(dialog.width(), 420);
    const int before = dialog.height();
    later->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.height() > before; }, 5000));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}

}  // namespace
}  // namespace tarvik::ui
