#include "automation/single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QThread>
#include <iostream>

#include "automation/service_names.h"

namespace tarvik::automation {

namespace {

// Opening a large measurement takes a while; the running program may also be showing a
// message about the file, which waits for the operator.
constexpr int kOpenTimeoutMs = 120000;
constexpr int kRaiseTimeoutMs = 10000;
// How long a program that owns the name but has not published its objects yet is waited for:
// it is building its window.
constexpr int kStartingWaitMs = 60000;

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

// The owner took the name first and is still building its window.
bool OwnerStarting(const QDBusError& error) {
    return error.type() == QDBusError::UnknownObject ||
           error.type() == QDBusError::UnknownInterface ||
           error.type() == QDBusError::UnknownMethod;
}

enum class Call { Done, OwnerGone, OwnerStarting };

Call HandOver(QDBusConnection& bus, const std::optional<std::filesystem::path>& file) {
    if (file) {
        // Opened in the window, where its questions (save changes?) can be answered.
        QDBusMessage open =
            CallOnRunning(kWorkSessionPath, kWorkSessionInterface, "OpenFileInWindow");
        open << QString::fromStdString(file->string());
        const QDBusReply<bool> opened = bus.call(open, QDBus::Block, kOpenTimeoutMs);
        if (!opened.isValid()) {
            if (OwnerGone(opened.error()))
                return Call::OwnerGone;
            if (OwnerStarting(opened.error()))
                return Call::OwnerStarting;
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
            return Call::OwnerGone;
        if (!file && OwnerStarting(error))
            return Call::OwnerStarting;
        std::cerr << "tarvik: the running program could not be raised: "
                  << error.message().toStdString() << "\n";
    }
    return Call::Done;
}

}  // namespace

HandOff HandOffToRunning(const std::optional<std::filesystem::path>& file) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr)
        return HandOff::NoBus;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Asking whether the name is owned and building the window before taking it would let
        // two starts at the same moment both find it free.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claim =
            bus.interface()->registerService(QString::fromLatin1(kServiceName),
                                             QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (!claim.isValid() || claim.value() == QDBusConnectionInterface::ServiceRegistered) {
            // Owned now (or the bus refused to say): the service registration tells the rest.
            return HandOff::NotRunning;
        }
        switch (HandOver(bus, file)) {
            case Call::Done:
                return HandOff::HandedOver;
            case Call::OwnerGone:
                continue;  // it ended between the claim and the call: claim again
            case Call::OwnerStarting:
                if (waited.elapsed() > kStartingWaitMs) {
                    std::cerr << "tarvik: the running program did not finish starting\n";
                    return HandOff::HandedOver;
                }
                QThread::msleep(50);
                continue;
        }
    }
}

}  // namespace tarvik::automation
