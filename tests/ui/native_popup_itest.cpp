#include <QAction>
#include <QDialog>
#include <QMenu>

#include "app/native_commands.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

// The open popup's item texts (submenus by their titles) with their check marks, after which
// the item `choose` is triggered (or the menu closed when it is empty).
struct PopupReader : QObject {
    explicit PopupReader(QString choose) : choose_(std::move(choose)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            timer_.stop();
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator()) {
                    items.push_back("-");
                    continue;
                }
                items.push_back(a->text().toStdString() + (a->isChecked() ? " [x]" : ""));
                if (a->text() == choose_)
                    chosen = a;
            }
            // As the operator does: the item highlighted, then Enter; Escape closes.
            if (chosen != nullptr) {
                menu->setActiveAction(chosen);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        timer_.start();
    }
    std::vector<std::string> items;

  private:
    QString choose_;
    QTimer timer_;
};

TEST(NativePopup, TheToolsPopupShowsItsItemsAndRunsTheChosenCommand) {
    WindowFixture f;
    PopupReader reader(QStringLiteral("Program Settings"));
    // The chosen item opens its dialog over the window; the operator closes it.
    QString title;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        title = dialog->windowTitle();
        closer.stop();
        dialog->reject();
    });
    closer.start();
    f.window->NativeCommand(kPopupTools, QRect(10, 10, 40, 20));
    EXPECT_EQ(reader.items,
              (std::vector<std::string>{"Show Discharge Rating", "-", "Program Settings", "-",
                                        "Application Settings", "System Settings", "Field Settings",
                                        "-", "Diagnostics"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, 10000));
    EXPECT_EQ(title, QStringLiteral("Program Settings"));
}

TEST(NativePopup, TheDiagnosticsAreReachedFromTheToolsPopup) {
    WindowFixture f;
    PopupReader reader(QStringLiteral("Diagnostics"));
    // The viewer opens over the window with the journal; the operator closes it.
    std::string title;
    QTimer viewer;
    viewer.setInterval(10);
    QObject::connect(&viewer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr)
            return;
        title = dialog->windowTitle().toStdString();
        viewer.stop();
        dialog->reject();
    });
    viewer.start();
    f.window->NativeCommand(kPopupTools, QRect(10, 10, 40, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !title.empty(); }, 10000));
    EXPECT_NE(title.find("Full Journal"), std::string::npos) << title;
}

TEST(NativePopup, TheHelpPopupClosedWithoutAChoiceRunsNothing) {
    WindowFixture f;
    PopupReader reader(QString{});
    const std::string title = f.window->windowTitle().toStdString();
    f.window->NativeCommand(kPopupHelp, QRect(10, 10, 40, 20));
    EXPECT_EQ(reader.items,
              (std::vector<std::string>{"Quick Start Guide", "-", "About Tarvik Mode"}));
    EXPECT_EQ(f.window->windowTitle().toStdString(), title);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace tarvik::test
