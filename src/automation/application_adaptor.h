#pragma once
// /Application: runs command texts and shows the Application object's state, delegating all.
#include <QByteArray>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <functional>

#include "automation/runner.h"

namespace tarvik {
class Application;
}

namespace tarvik::automation {

class ApplicationAdaptor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.tarvik.Tarvik.Application")
    Q_PROPERTY(bool IsConnected READ IsConnected)
    Q_PROPERTY(bool IsDataFileLoaded READ IsDataFileLoaded)
    Q_PROPERTY(bool IsDataPresent READ IsDataPresent)
    Q_PROPERTY(uchar TabCount READ TabCount)
    Q_PROPERTY(int VelocityReference READ VelocityReference)
    Q_PROPERTY(bool ShowHelp READ ShowHelp WRITE SetShowHelp)
    Q_PROPERTY(QString VersionString READ VersionString)
    Q_PROPERTY(QString VersionDate READ VersionDate)
    Q_PROPERTY(QString Name READ Name)
    // The program settings as a whole tree, in the settings file's layout.
    Q_PROPERTY(QByteArray Settings READ Settings WRITE SetSettings)

  public:
    ApplicationAdaptor(Application& app, Runner run, std::function<void()> raise,
                       QObject* parent = nullptr);

    bool IsConnected() const;
    bool IsDataFileLoaded() const;
    bool IsDataPresent() const;
    uchar TabCount() const;
    int VelocityReference() const;
    bool ShowHelp() const;
    QString VersionString() const;
    QString VersionDate() const;
    QString Name() const;
    QByteArray Settings() const;
    // Replaces the program settings: empty bytes leave them empty; bytes that are no settings
    // tree change nothing.
    void SetSettings(const QByteArray& tree);

  public slots:
    // Runs the command text; the handler's success flag, and its result value in `value`.
    bool Execute(const QString& command, QDBusVariant& value);
    // Runs the command text; how it ended ("Done", "Failed", "InvalidCommand",
    // "ComponentFailure", "Error") and, unless done, why.
    QString ExecuteWithStatus(const QString& command, QString& message);
    // Brings the window to the front.
    void Raise();
    void SetShowHelp(bool show);

  private:
    CommandRun RunText(const QString& command);

    Application& app_;
    Runner run_;
    std::function<void()> raise_;
};

}  // namespace tarvik::automation
