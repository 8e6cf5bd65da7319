#include "automation/service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>
#include <QDBusVariant>
#include <memory>

#include "automation/application_adaptor.h"
#include "automation/gps_communicator_adaptor.h"
#include "automation/service_names.h"
#include "automation/work_session_adaptor.h"

namespace tarvik::automation {

namespace {

// Signals are not among the options, so only slots and properties are exported.
constexpr QDBusConnection::RegisterOptions kExport =
    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;

}  // namespace

Service::Service(Application& app, Runner run, std::function<void()> raise, QObject* parent)
    : QObject(parent),
      application_(std::make_unique<ApplicationAdaptor>(app, run, std::move(raise))),
      work_session_(std::make_unique<WorkSessionAdaptor>(app, run)),
      gps_(std::make_unique<GpsCommunicatorAdaptor>(app)) {}

void Service::SetWindowOpener(std::function<void(std::string)> open) {
    work_session_->SetWindowOpener(std::move(open));
}

Service::~Service() {
    // Runs before the members are destroyed, so the objects leave the bus while the adaptors still
    // exist.
    Unregister();
}

bool Service::Register(QString* error) {
    auto fail = [error](const QString& reason) {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail(QStringLiteral("no D-Bus session bus: ") + bus.lastError().message());

    // An output argument's type is looked up by name when the object is exported; until the
    // name is registered, Execute would be left out.
    qRegisterMetaType<QDBusVariant>();

    const struct {
        const char* path;
        const char* interface;
        QObject* object;
    } objects[] = {
        {kApplicationPath, kApplicationInterface, application_.get()},
        {kWorkSessionPath, kWorkSessionInterface, work_session_.get()},
        {kGpsCommunicatorPath, kGpsCommunicatorInterface, gps_.get()},
    };
    objects_registered_ = true;
    for (const auto& o : objects) {
        if (!bus.registerObject(QString::fromLatin1(o.path), QString::fromLatin1(o.interface),
                                o.object, kExport)) {
            Unregister();
            return fail(QStringLiteral("cannot register the object %1").arg(o.path));
        }
    }

    // The start took the name before building the window (HandOffToRunning).
    const QDBusReply<QString> owner =
        bus.interface()->serviceOwner(QString::fromLatin1(kServiceName));
    if (owner.isValid() && owner.value() == bus.baseService()) {
        name_owned_ = true;
        return true;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(QString::fromLatin1(kServiceName),
                                         QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        Unregister();
        return fail(QStringLiteral("cannot own the name %1: %2")
                        .arg(QString::fromLatin1(kServiceName), reply.error().message()));
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        Unregister();
        return fail(QStringLiteral("the name %1 is owned by another process")
                        .arg(QString::fromLatin1(kServiceName)));
    }
    name_owned_ = true;
    return true;
}

void Service::Unregister() {
    if (!objects_registered_ && !name_owned_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Undoes Register in reverse: the name goes first, so new callers stop finding the service
    // before its objects disappear.
    if (name_owned_)
        bus.unregisterService(QString::fromLatin1(kServiceName));
    if (objects_registered_) {
        bus.unregisterObject(QString::fromLatin1(kGpsCommunicatorPath));
        bus.unregisterObject(QString::fromLatin1(kWorkSessionPath));
        bus.unregisterObject(QString::fromLatin1(kApplicationPath));
    }
    name_owned_ = false;
    objects_registered_ = false;
}

}  // namespace tarvik::automation
