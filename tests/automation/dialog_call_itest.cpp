// A dialog command called over a private session bus, with the service and the real window in
// this process: the call is answered while the dialog then opens in the window, calls meanwhile
// are busy, and once the operator has closed the dialog calls run again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <string>

#include "automation/service.h"
#include "automation/service_names.h"
#include "bus_fixture.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

using automation::kApplicationInterface;
using automation::kApplicationPath;
using automation::kServiceName;

// An ExecuteWithStatus call sent without waiting: the service answers from this thread's loop.
QDBusPendingCall Send(QDBusConnection& client, const QString& command) {
    QDBusMessage call = QDBusMessage::createMethodCall(kServiceName, kApplicationPath,
                                                       kApplicationInterface, "ExecuteWithStatus");
    call << command;
    return client.asyncCall(call);
}

// The status the call was answered with; empty when it was not answered within the limit.
std::string StatusOf(const QDBusPendingCall& call) {
    if (!QTest::qWaitFor([&] { return call.isFinished(); }, 60000))
        return {};
    const QDBusMessage reply = call.reply();
    if (reply.arguments().size() != 2)
        return reply.errorMessage().toStdString();
    return reply.arguments().at(0).toString().toStdString();
}

TEST(DialogCall, IsAnsweredThenTheDialogShowsAndOtherCallsAreBusyUntilItCloses) {
    PrivateBus bus;  // before anything in this process connects to a session bus
    ASSERT_TRUE(bus.Started());
    WindowFixture desk;
    automation::Service service(
        *desk.app, [&desk](std::string_view text) { return desk.runner->RunUnattended(text); }, {});
    QString reason;
    ASSERT_TRUE(service.Register(&reason)) << reason.toStdString();
    QDBusConnection client = bus.Client();
    ASSERT_TRUE(client.isConnected());

    const QDBusPendingCall call = Send(client, QStringLiteral("ShowSNRCutoff"));
    // Runs inside the dialog's own loop, as the operator would look at the open dialog.
    bool seen = false;
    bool answered_while_open = false;
    std::string status_while_open;
    std::string title;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (seen || dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr)
            return;
        seen = true;
        title = dialog->windowTitle().toStdString();
        answered_while_open = QTest::qWaitFor([&] { return call.isFinished(); }, 60000);
        status_while_open = StatusOf(Send(client, QStringLiteral("ShowStartPage")));
        dialog->reject();
    });
    watch.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return seen && QApplication::activeModalWidget() == nullptr; }, 90000));
    watch.stop();

    EXPECT_TRUE(answered_while_open);
    EXPECT_EQ(StatusOf(call), "Done");
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(status_while_open, "Busy");
    // Closed: the next call runs.
    EXPECT_EQ(StatusOf(Send(client, QStringLiteral("ShowStartPage"))), "Done");
}

}  // namespace
}  // namespace tarvik::test
