#pragma once
// The session-bus service: /Application, /WorkSession and /GpsCommunicator, each adaptor only
// delegating to the core objects.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/command_run.h"
#include "automation/runner.h"

namespace tarvik {
class Application;
}

namespace tarvik::automation {

class ApplicationAdaptor;
class WorkSessionAdaptor;
class GpsCommunicatorAdaptor;

class Service : public QObject {
    Q_OBJECT
  public:
    using Runner = automation::Runner;
    // `run` runs a command text as the window does; `raise` brings the window to the front.
    Service(Application& app, Runner run, std::function<void()> raise, QObject* parent = nullptr);
    ~Service() override;
    // Where a file handed over by a second start is opened: in the window, later, as the
    // window's own command (its questions asked there). Unset, it is opened as any call is.
    void SetWindowOpener(std::function<void(std::string)> open);
    // Registers the objects and the name; false with the reason when it cannot.
    bool Register(QString* error);

  private:
    void Unregister();

    std::unique_ptr<ApplicationAdaptor> application_;
    std::unique_ptr<WorkSessionAdaptor> work_session_;
    std::unique_ptr<GpsCommunicatorAdaptor> gps_;
    bool objects_registered_ = false;
    bool name_owned_ = false;
};

}  // namespace tarvik::automation
