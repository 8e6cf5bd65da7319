#pragma once
// /WorkSession: opens and saves measurement files through the commands, so the window follows,
// and shows the session's file names.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "automation/runner.h"

namespace tarvik {
class Application;
}

namespace tarvik::automation {

class WorkSessionAdaptor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.tarvik.Tarvik.WorkSession")
    Q_PROPERTY(QString OpenedFileName READ OpenedFileName)
    Q_PROPERTY(QString RecordingFileName READ RecordingFileName)
    Q_PROPERTY(QString SaveFileName READ SaveFileName)
    Q_PROPERTY(bool IsDataFileLoaded READ IsDataFileLoaded)

  public:
    WorkSessionAdaptor(Application& app, Runner run, QObject* parent = nullptr);

    QString OpenedFileName() const;
    QString RecordingFileName() const;
    QString SaveFileName() const;
    bool IsDataFileLoaded() const;

  public slots:
    // Opens the file as the window's open command does; false for an empty path or one the
    // command text cannot carry (a double quote), without running anything.
    bool OpenFile(const QString& path);
    // Saves the measurement as the window's save command does; false when there is no file to
    // save to or the save did not succeed.
    bool SaveFile();
    // For a second start: hands the file to the window, which opens it as its own command as
    // soon as nothing else runs, asking there what it must ask. True when handed over; false,
    // running nothing, for a path OpenFile would refuse.
    bool OpenFileInWindow(const QString& path);

  public:
    void SetWindowOpener(std::function<void(std::string)> open) {
        open_in_window_ = std::move(open);
    }

  private:
    bool Succeeded(const std::string& text);

    Application& app_;
    Runner run_;
    std::function<void(std::string)> open_in_window_;
};

}  // namespace tarvik::automation
