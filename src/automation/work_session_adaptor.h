#pragma once
// /WorkSession: opens and saves measurement files through the commands, so the window follows,
// and shows the session's file names.
#include <QObject>
#include <QString>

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

  private:
    bool Succeeded(const std::string& text);

    Application& app_;
    Runner run_;
};

}  // namespace tarvik::automation
