#pragma once
// The session-bus service: /Application, /WorkSession and /GpsCommunicator, each adaptor only
// delegating to the core objects.
#include <QObject>
#include <QString>
#include <functional>
#include <string_view>

#include "app/command_run.h"

namespace tarvik {
class Application;
}

namespace tarvik::automation {

class Service : public QObject {
    Q_OBJECT
  public:
    using Runner = std::function<CommandRun(std::string_view)>;
    // `run` runs a command text as the window does; `raise` brings the window to the front.
    Service(Application& app, Runner run, std::function<void()> raise, QObject* parent = nullptr);
    // Registers the objects and the name; false with the reason when it cannot.
    bool Register(QString* error);

  private:
    Application& app_;
    Runner run_;
    std::function<void()> raise_;
};

}  // namespace tarvik::automation
