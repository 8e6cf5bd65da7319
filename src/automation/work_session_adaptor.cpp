#include "automation/work_session_adaptor.h"

#include <string>
#include <utility>

#include "app/application.h"
#include "automation/guarded.h"

namespace tarvik::automation {

WorkSessionAdaptor::WorkSessionAdaptor(Application& app, Runner run, QObject* parent)
    : QObject(parent), app_(app), run_(std::move(run)) {}

bool WorkSessionAdaptor::Succeeded(const std::string& text) {
    try {
        const CommandRun run = run_(text);
        return run.result && run.status == CommandStatus::Done;
    } catch (...) {
        return false;
    }
}

bool WorkSessionAdaptor::OpenFile(const QString& path) {
    // Without a path the command would ask the user for one; a quote would end the parameter.
    if (path.isEmpty() || path.contains(QLatin1Char('"')))
        return false;
    return Succeeded("OpenFile \"" + path.toStdString() + "\"");
}

bool WorkSessionAdaptor::OpenFileInWindow(const QString& path) {
    if (path.isEmpty() || path.contains(QLatin1Char('"')))
        return false;
    if (!open_in_window_)
        return OpenFile(path);
    try {
        open_in_window_("OpenFile \"" + path.toStdString() + "\"");
        return true;
    } catch (...) {
        return false;
    }
}

bool WorkSessionAdaptor::SaveFile() {
    // The command saves nothing, and says so to no one, when there is no file to save to.
    if (SaveFileName().isEmpty())
        return false;
    return Succeeded("SaveFile");
}

QString WorkSessionAdaptor::OpenedFileName() const {
    return Guarded([this] { return QString::fromStdString(app_.WorkSession().OpenedFileName()); },
                   QString());
}

QString WorkSessionAdaptor::RecordingFileName() const {
    return Guarded(
        [this] {
            return QString::fromStdString(app_.WorkSession().RecordingFileName().value_or(""));
        },
        QString());
}

QString WorkSessionAdaptor::SaveFileName() const {
    return Guarded([this] { return QString::fromStdString(app_.WorkSession().SaveFileName()); },
                   QString());
}

bool WorkSessionAdaptor::IsDataFileLoaded() const {
    return Guarded([this] { return app_.IsDataFileLoaded(); }, false);
}

}  // namespace tarvik::automation
