#include "automation/application_adaptor.h"

#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "automation/guarded.h"
#include "automation/variant_conversion.h"

namespace tarvik::automation {

ApplicationAdaptor::ApplicationAdaptor(Application& app, Runner run, std::function<void()> raise,
                                       QObject* parent)
    : QObject(parent), app_(app), run_(std::move(run)), raise_(std::move(raise)) {}

CommandRun ApplicationAdaptor::RunText(const QString& command) {
    CommandRun run;
    // Set beforehand so that both catch branches need only add the message. A normal run returns
    // the runner's own CommandRun instead.
    run.status = CommandStatus::Error;
    try {
        const std::string text = command.toStdString();
        // A name the table does not hold is the client's mistake: it is told in the reply
        // rather than by a message box that would hold the call until someone closes it.
        const std::vector<std::string> parts = Commander::Split(text);
        // Blank text yields no parts and is looked up as an empty name, so it takes the same path
        // as an unknown command.
        const std::string name = parts.empty() ? std::string() : parts.front();
        if (!app_.GetCommander().IsRegistered(name)) {
            run.status = CommandStatus::InvalidCommand;
            run.message = "Invalid command:" + name;
            return run;
        }
        return run_(text);
    } catch (const std::exception& e) {
        run.message = e.what();
    } catch (...) {
        run.message = "Unknown error";
    }
    return run;
}

bool ApplicationAdaptor::Execute(const QString& command, QDBusVariant& value) {
    const CommandRun run = RunText(command);
    // The fallback is an empty string rather than an empty QVariant, because D-Bus cannot carry a
    // variant without a type. The message is not passed on here; ExecuteWithStatus returns it.
    value = QDBusVariant(Guarded([&] { return ToDBusValue(run.value); }, QVariant(QString())));
    return run.result;
}

QString ApplicationAdaptor::ExecuteWithStatus(const QString& command, QString& message) {
    const CommandRun run = RunText(command);
    message = QString::fromStdString(run.message);
    return QString::fromLatin1(CommandStatusName(run.status));
}

void ApplicationAdaptor::Raise() {
    try {
        // An empty std::function throws when called, so an adaptor made without a raise callback
        // does nothing.
        if (raise_)
            raise_();
    } catch (...) {
    }
}

bool ApplicationAdaptor::IsConnected() const {
    return Guarded([this] { return app_.IsConnected(); }, false);
}

bool ApplicationAdaptor::IsDataFileLoaded() const {
    return Guarded([this] { return app_.IsDataFileLoaded(); }, false);
}

bool ApplicationAdaptor::IsDataPresent() const {
    return Guarded([this] { return app_.IsDataPresent(); }, false);
}

uchar ApplicationAdaptor::TabCount() const {
    // The cast keeps the low eight bits, so the property can show counts up to 255.
    return Guarded([this] { return static_cast<uchar>(app_.TabCount()); }, uchar{0});
}

int ApplicationAdaptor::VelocityReference() const {
    return Guarded([this] { return static_cast<int>(app_.VelocityReference()); }, -1);
}

bool ApplicationAdaptor::ShowHelp() const {
    return Guarded([this] { return app_.ShowHelp(); }, true);
}

void ApplicationAdaptor::SetShowHelp(bool show) {
    // A failed write is dropped without an error to the client, which can read the property back
    // to learn whether it took effect.
    try {
        app_.SetShowHelp(show);
    } catch (...) {
    }
}

QString ApplicationAdaptor::VersionString() const {
    return Guarded([this] { return QString::fromStdString(app_.VersionString()); }, QString());
}

QString ApplicationAdaptor::VersionDate() const {
    return Guarded([this] { return QString::fromStdString(app_.VersionDate()); }, QString());
}

QByteArray ApplicationAdaptor::Settings() const {
    return Guarded([this] { return QByteArray::fromStdString(app_.Settings()->Serialize()); },
                   QByteArray());
}

void ApplicationAdaptor::SetSettings(const QByteArray& tree) {
    try {
        if (tree.isEmpty()) {
            app_.SetSettings(nullptr);
            return;
        }
        // A damaged write must not wipe the operator's settings.
        if (CollectionPtr settings = Collection::Deserialize(tree.toStdString()))
            app_.SetSettings(std::move(settings));
    } catch (...) {
    }
}

QString ApplicationAdaptor::Name() const {
    return Guarded([this] { return QString::fromStdString(app_.Name()); }, QString());
}

}  // namespace tarvik::automation
