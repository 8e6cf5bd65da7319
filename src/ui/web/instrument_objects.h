#pragma once
// The instrument side of a page's context: "Communicator" (the instrument as the last
// connection read it), "GpsCommunicator" (whether the GPS receiver's port is open) and
// "Collection" (the page's settings collection, read by item name).
#include <QObject>
#include <QString>
#include <QVariant>

#include "components/collection.h"

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class CommandRunner;

class CommunicatorObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool IsConnected READ IsConnected NOTIFY changed)
    Q_PROPERTY(QString Model READ Model NOTIFY changed)
    Q_PROPERTY(QString SerialNumber READ SerialNumber NOTIFY changed)
    Q_PROPERTY(int SoftwareVersion READ SoftwareVersion NOTIFY changed)
    Q_PROPERTY(QString Frequency READ Frequency NOTIFY changed)
    Q_PROPERTY(int NumberOfBeams READ NumberOfBeams NOTIFY changed)
    Q_PROPERTY(bool BottomTrackInstalled READ BottomTrackInstalled NOTIFY changed)
    Q_PROPERTY(bool ConfigurationRead READ ConfigurationRead NOTIFY changed)
    Q_PROPERTY(QString LastError READ LastError NOTIFY changed)
  public:
    CommunicatorObject(Application& app, CommandRunner& runner, QObject* parent);

    bool IsConnected() const;
    QString Model() const;
    QString SerialNumber() const;
    int SoftwareVersion() const;
    QString Frequency() const;
    int NumberOfBeams() const;
    bool BottomTrackInstalled() const;
    bool ConfigurationRead() const;
    QString LastError() const;

  signals:
    void changed();

  private:
    Application& app_;
};

class GpsObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool IsOpen READ IsOpen NOTIFY changed)
  public:
    GpsObject(Application& app, CommandRunner& runner, QObject* parent);
    bool IsOpen() const;

  signals:
    void changed();

  private:
    Application& app_;
};

// A settings collection as a page reads it. The HTML page's holds "ProfilingRangeText"; the
// about box's is empty.
class CollectionObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ProfilingRangeText READ ProfilingRangeText CONSTANT)
  public:
    CollectionObject(CollectionPtr collection, QObject* parent);
    QString ProfilingRangeText() const;
    // The named item as text; empty when absent.
    Q_INVOKABLE QString Item(const QString& name) const;

  private:
    CollectionPtr collection_;
};

}  // namespace tarvik::ui
