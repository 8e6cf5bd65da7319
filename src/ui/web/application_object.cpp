#include "ui/web/application_object.h"

#include "app/application.h"
#include "app/recent_files.h"
#include "ui/web/settings_object.h"
#include "ui/window/command_runner.h"

namespace tarvik::ui {

QVariantMap CommandRunToMap(const CommandRun& run) {
    return {{QStringLiteral("ok"), run.result},
            {QStringLiteral("value"), ToScriptValue(run.value)},
            {QStringLiteral("status"), QString::fromLatin1(CommandStatusName(run.status))},
            {QStringLiteral("message"), QString::fromStdString(run.message)}};
}

CommanderObject::CommanderObject(CommandRunner& runner, QObject* parent)
    : QObject(parent), runner_(runner) {}

// The command runs to its end inside this call, so the map describes a finished command.
QVariantMap CommanderObject::Execute(const QString& text) {
    return CommandRunToMap(runner_.Run(text.toStdString()));
}

ApplicationObject::ApplicationObject(Application& app, CommandRunner& runner, QObject* parent)
    : QObject(parent), app_(app), commander_(new CommanderObject(runner, this)) {
    // Follows the runner, not this object's commander, so commands started elsewhere on the same
    // runner refresh the page too.
    connect(&runner, &CommandRunner::commandDone, this, &ApplicationObject::changed);
}

bool ApplicationObject::IsConnected() const {
    return app_.IsConnected();
}

bool ApplicationObject::IsDataFileLoaded() const {
    return app_.IsDataFileLoaded();
}

bool ApplicationObject::IsDataPresent() const {
    return app_.IsDataPresent();
}

bool ApplicationObject::CanSave() const {
    return app_.CanSave();
}

int ApplicationObject::TabCount() const {
    return app_.TabCount();
}

int ApplicationObject::VelocityReference() const {
    return app_.VelocityReference();
}

bool ApplicationObject::ShowHelp() const {
    return app_.ShowHelp();
}

void ApplicationObject::SetShowHelp(bool show) {
    app_.SetShowHelp(show);
    // This setter bypasses the runner, so no commandDone follows and the signal must be raised
    // here.
    emit changed();
}

QString ApplicationObject::VersionString() const {
    return QString::fromStdString(app_.VersionString());
}

QString ApplicationObject::VersionDate() const {
    return QString::fromStdString(app_.VersionDate());
}

QString ApplicationObject::Name() const {
    return QString::fromStdString(app_.Name());
}

QObject* ApplicationObject::Settings() {
    // One object while the settings tree stays the same, so a page's references hold.
    if (settings_ == nullptr || settings_->Node() != app_.Settings()) {
        if (settings_ != nullptr)
            settings_->deleteLater();
        settings_ = new SettingsObject(app_.Settings(), this);
    }
    return settings_;
}

void ApplicationObject::SetSettings(QObject* settings) {
    auto* node = qobject_cast<SettingsObject*>(settings);
    app_.SetSettings(node != nullptr ? node->Node() : nullptr);
    emit changed();
}

QVariantList ApplicationObject::RecentFiles() const {
    QVariantList files;
    // The namespace is spelled out because this method has the same name and would hide the free
    // function.
    for (const RecentFile& f : tarvik::RecentFiles(*app_.Settings())) {
        // Stops at the limit even if the settings hold more entries; the order of the list is
        // kept.
        if (files.size() == kMaxRecentFiles)
            break;
        files.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(f.name)},
                                 {QStringLiteral("command"), QString::fromStdString(f.command)}});
    }
    return files;
}

}  // namespace tarvik::ui
