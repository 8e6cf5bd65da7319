#pragma once
// /GpsCommunicator: the GPS link object. It has no operations of its own; it shows whether the
// link's port is open.
#include <QObject>

namespace tarvik {
class Application;
}

namespace tarvik::automation {

class GpsCommunicatorAdaptor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.tarvik.Tarvik.GpsCommunicator")
    Q_PROPERTY(bool IsOpen READ IsOpen)

  public:
    explicit GpsCommunicatorAdaptor(Application& app, QObject* parent = nullptr);
    bool IsOpen() const;

  private:
    Application& app_;
};

}  // namespace tarvik::automation
