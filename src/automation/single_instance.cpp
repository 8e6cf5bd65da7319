#include "automation/single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <iostream>

#include "automation/service_names.h"

namespace tarvik::automation {

namespace {

// Opening a large measurement takes a while; the running program may also be showing a
// message about the file, which waits for the operator.
constexpr int kOpenTimeoutMs = 120000;
constexpr int kRaiseTimeoutMs = 10000;

QDBusMessage CallOnRunning(const char* path, const char* interface, const char* method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kServiceName), QString::fromLatin1(path),
                                       QString::fromLatin1(interface), QString::fromLatin1(method));
    // The name must belong to a running program: never start one through bus activation.
    call.setAutoStartService(false);
    return call;
}

bool OwnerGone(const QDBusError& error) {
    return error.type() == QDBusError::ServiceUnknown;
}

}  // namespace

HandOff HandOffToRunning(const std::optional<std::filesystem::path>& file) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr)
        return HandOff::NoBus;
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(kServiceName);
    if (!owned.isValid() || !owned.value())
        return HandOff::NotRunning;

    if (file) {
        // Opened in the window, where its questions (save changes?) can be answered.
        QDBusMessage open =
            CallOnRunning(kWorkSessionPath, kWorkSessionInterface, "OpenFileInWindow");
        open << QString::fromStdString(file->string());
        const QDBusReply<bool> opened = bus.call(open, QDBus::Block, kOpenTimeoutMs);
        if (!opened.isValid()) {
            if (OwnerGone(opened.error()))
                return HandOff::NotRunning;  // it ended between the question and the call
            std::cerr << "tarvik: the running program did not take " << file->string() << ": "
                      << opened.error().message().toStdString() << "\n";
        } else if (!opened.value()) {
            std::cerr << "tarvik: the running program could not open " << file->string() << "\n";
        }
    }
    const QDBusMessage raised =
        bus.call(CallOnRunning(kApplicationPath, kApplicationInterface, "Raise"), QDBus::Block,
                 kRaiseTimeoutMs);
    if (raised.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(raised);
        if (!file && OwnerGone(error))
            return HandOff::NotRunning;
        std::cerr << "tarvik: the running program could not be raised: "
                  << error.message().toStdString() << "\n";
    }
    return HandOff::HandedOver;
}

}  // namespace tarvik::automation
