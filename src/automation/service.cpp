#include "automation/service.h"

namespace tarvik::automation {

Service::Service(Application& app, Runner run, std::function<void()> raise, QObject* parent)
    : QObject(parent), app_(app), run_(std::move(run)), raise_(std::move(raise)) {}

bool Service::Register(QString* error) {
    if (error != nullptr)
        *error = QStringLiteral("the automation service is not available yet");
    return false;
}

}  // namespace tarvik::automation
