// A D-Bus call that arrives while the window waits on a silent instrument, with the service and
// the real window in this process: it is answered at once, busy, while the progress window
// still shows, and runs nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "automation/service.h"
#include "automation/service_names.h"
#include "bus_fixture.h"
#include "support/sim_process.h"
#include "ui/dialogs/connection_dialog.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

TEST(IndicatorCall, ACallDuringTheWaitIsAnsweredBusyWhileTheIndicatorShows) {
    PrivateBus bus;  // before anything in this process connects to a session bus
    ASSERT_TRUE(bus.Started());
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    ASSERT_EQ(sim.Control("silent on"), "OK silent=on");
    WindowFixture desk;
    desk.app->Settings()
        ->CreateNode("Communications")
        ->CreateNode("ORV")
        ->CreateNode("ConnectSerialDialog")
        ->SetItem("Port", Variant(sim.Device()));
    automation::Service service(
        *desk.app, [&desk](std::string_view text) { return desk.runner->RunUnattended(text); }, {});
    QString reason;
    ASSERT_TRUE(service.Register(&reason)) << reason.toStdString();
    QDBusConnection client = bus.Client();
    ASSERT_TRUE(client.isConnected());

    std::optional<QDBusPendingCall> call;
    bool answered_while_shown = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<ui::ConnectionDialog*>(QApplication::activeModalWidget())) {
            QTest::keyClick(dialog->PortBox().lineEdit(), Qt::Key_Return);
            return;
        }
        QWidget* indicator = desk.indicator->Window();
        if (indicator == nullptr || !indicator->isVisible())
            return;
        if (!call) {
            QDBusMessage m = QDBusMessage::createMethodCall(
                automation::kServiceName, automation::kApplicationPath,
                automation::kApplicationInterface, "ExecuteWithStatus");
            m << QStringLiteral("ShowStartPage");
            call = client.asyncCall(m);
            return;
        }
        // No waiting here: only the waiting program's own polls can have let the call in.
        if (call->isFinished()) {
            answered_while_shown = true;
            QTest::mouseClick(indicator->findChild<QPushButton*>("cancel"), Qt::LeftButton);
        }
    });
    watch.start();
    desk.runner->Run("Connect");
    watch.stop();

    ASSERT_TRUE(call.has_value());
    EXPECT_TRUE(answered_while_shown);
    const QDBusMessage reply = call->reply();
    ASSERT_EQ(reply.arguments().size(), 2) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().at(0).toString(), "Busy");
    EXPECT_FALSE(desk.app->IsConnected());
}

}  // namespace
}  // namespace tarvik::test
