// The window's connection dialog on the real program, against orv-sim on a pseudo-terminal.
// Its rules are the connection model's (tests/instrument/connection_model_itest.cpp); here the
// keys, the tip at the port and the stored choice as the window shows them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/sim_process.h"
#include "ui/dialogs/connection_dialog.h"
#include "ui/panels/tip_window.h"
#include "ui/support/model_dialog_script.h"
#include "ui/support/window_fixture.h"

namespace tarvik::ui {
namespace {

// Acts on the connection dialog once it is up (inside its own modal loop).
using DialogScript = ui::OnModalDialog<ConnectionDialog>;

// Answers every message box that comes up, keeping its text, so a failing flow ends.
class MessageCloser {
  public:
    // Unlike DialogScript, this timer is not stopped after the first hit, so several boxes in turn
    // are answered. A box opened over the connection dialog is the active modal widget until it is
    // closed.
    MessageCloser() {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts_ << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        poll_.start();
    }
    QString Texts() const { return texts_.join('\n'); }

  private:
    QTimer poll_;
    QStringList texts_;
};

// Sends key events instead of setting the text, so the box reacts as it would to an operator. The
// old text is selected and deleted first, otherwise a preselected port would mix with the typed
// one.
void Type(ConnectionDialog& dialog, const std::string& text) {
    QLineEdit* edit = dialog.PortBox().lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

// Used both to prepare the settings and to read them back after a connection, so CreateNode has to
// hand back a node that already exists with its items intact.
CollectionPtr DialogNode(Application& app, const char* link) {
    return app.Settings()
        ->CreateNode("Communications")
        ->CreateNode(link)
        ->CreateNode("ConnectSerialDialog");
}

TEST(ConnectionDialog, APortThatCannotOpenShowsWhyThenTheTypedDeviceConnectsOnEnter) {
    test::SimProcess sim;
    ASSERT_TRUE(sim.Started());
    test::WindowFixture desk;
    if (const CollectionPtr node = DialogNode(*desk.app, "ORV"); node->Has("Port"))
        node->Delete("Port");

    QString rate_shown;
    bool stayed = false;
    QString reason;
    MessageCloser messages;
    DialogScript script([&](ConnectionDialog& dialog) {
        rate_shown = dialog.RateBox().currentText();
        EXPECT_EQ(dialog.Control(kConnectionPort), &dialog.PortBox());
        Type(dialog, "/nonexistent/ttyQ9");
        QTest::keyClick(dialog.PortBox().lineEdit(), Qt::Key_Return);
        stayed = dialog.isVisible();
        reason = dialog.Tip().isVisible() ? dialog.Tip().Text() : QString();
        Type(dialog, sim.Device());
        QTest::keyClick(dialog.PortBox().lineEdit(), Qt::Key_Return);
    });
    const CommandRun run = desk.runner->Run("Connect");
    ASSERT_TRUE(script.Shown());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(reason.contains("/nonexistent/ttyQ9")) << reason.toStdString();
    EXPECT_EQ(rate_shown, "9600");  // the rate the communicator asks for by default
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().toStdString();
    EXPECT_EQ(desk.app->Window().HtmlPage(), "Connection.htm");
    const CollectionPtr node = DialogNode(*desk.app, "ORV");
    EXPECT_EQ(node->Item("Port"), Variant(sim.Device()));
    EXPECT_EQ(node->Item("BaudRate"), Variant(std::int32_t{9600}));
    IPort* port = desk.app->Communicator().Link()->Port();
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->IsOpen());
}

TEST(ConnectionDialog, EnterOnTheStoredDeviceConnectsToIt) {
    // A pseudo-terminal the machine does not list, stored from the last connection: Enter
    // takes it as it stands, nothing completes it to a listed port. The GPS link gets the same
    // dialog with its own stored choice.
    test::SimProcess sim;
    ASSERT_TRUE(sim.Started());
    test::WindowFixture desk;
    const CollectionPtr node = DialogNode(*desk.app, "GPS");
    node->SetItem("Port", Variant(sim.Device()));
    node->SetItem("BaudRate", Variant(std::int32_t{4800}));
    MessageCloser messages;
    QString port_shown, rate_shown;
    DialogScript script([&](ConnectionDialog& dialog) {
        port_shown = dialog.PortBox().currentText();
        rate_shown = dialog.RateBox().currentText();
        // The box really focused, as on a desktop: a completer would now see the keys first.
        QApplication::setActiveWindow(&dialog);
        dialog.PortBox().lineEdit()->setFocus();
        QApplication::processEvents();
        QTest::keyClick(dialog.PortBox().lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    });
    const CommandRun run = desk.runner->Run("ConnectGps");
    ASSERT_TRUE(script.Shown());
    EXPECT_EQ(port_shown.toStdString(), sim.Device());
    EXPECT_EQ(rate_shown, "4800");
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().toStdString();
    EXPECT_EQ(node->Item("Port"), Variant(sim.Device()));
    IPort* port = desk.app->Gps().Link()->Port();
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->IsOpen());
}

}  // namespace
}  // namespace tarvik::ui
