#pragma once
// The "Application" object pages receive: the Application's state as properties and its
// commander. The properties are read when a page asks, so they are always current; `changed`
// is raised after every command so a page can draw itself again.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace tarvik {
class Application;
struct CommandRun;
}  // namespace tarvik

namespace tarvik::ui {

class CommandRunner;
class SettingsObject;

// Runs command texts for a page script. `Execute` answers {ok, value, status, message}: ok is
// the handler's success flag, status one of Done, Failed, InvalidCommand, ComponentFailure,
// Error, and message the texts the command told the user.
class CommanderObject : public QObject {
    Q_OBJECT
  public:
    CommanderObject(CommandRunner& runner, QObject* parent);
    Q_INVOKABLE QVariantMap Execute(const QString& text);

  private:
    CommandRunner& runner_;
};

// The answer of one command in the form a page script reads.
QVariantMap CommandRunToMap(const CommandRun& run);

class ApplicationObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool IsConnected READ IsConnected NOTIFY changed)
    Q_PROPERTY(bool IsDataFileLoaded READ IsDataFileLoaded NOTIFY changed)
    Q_PROPERTY(bool IsDataPresent READ IsDataPresent NOTIFY changed)
    Q_PROPERTY(bool CanSave READ CanSave NOTIFY changed)
    Q_PROPERTY(int TabCount READ TabCount NOTIFY changed)
    Q_PROPERTY(int VelocityReference READ VelocityReference NOTIFY changed)
    Q_PROPERTY(bool ShowHelp READ ShowHelp WRITE SetShowHelp NOTIFY changed)
    Q_PROPERTY(QString VersionString READ VersionString CONSTANT)
    Q_PROPERTY(QString VersionDate READ VersionDate CONSTANT)
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(QVariantList RecentFiles READ RecentFiles NOTIFY changed)
    Q_PROPERTY(QObject* Commander READ Commander CONSTANT)
    // The program settings (a SettingsObject); writing replaces them by the given object's
    // tree, and by an empty one when the object is no settings node.
    Q_PROPERTY(QObject* Settings READ Settings WRITE SetSettings NOTIFY changed)
  public:
    ApplicationObject(Application& app, CommandRunner& runner, QObject* parent);

    bool IsConnected() const;
    bool IsDataFileLoaded() const;
    bool IsDataPresent() const;
    // A measurement opened, finished or being recorded: Save and Save As apply.
    bool CanSave() const;
    int TabCount() const;
    int VelocityReference() const;
    bool ShowHelp() const;
    void SetShowHelp(bool show);
    QString VersionString() const;
    QString VersionDate() const;
    QString Name() const;
    // The recent files, newest first: [{name, command}], at most four.
    QVariantList RecentFiles() const;
    QObject* Commander() const { return commander_; }
    QObject* Settings();
    void SetSettings(QObject* settings);

  signals:
    void changed();

  private:
    Application& app_;
    CommanderObject* commander_;
    SettingsObject* settings_ = nullptr;
};

}  // namespace tarvik::ui
