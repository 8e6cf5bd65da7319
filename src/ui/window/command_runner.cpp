#include "ui/window/command_runner.h"

#include "app/application.h"

#include <QApplication>
#include <QTimer>
#include <exception>

namespace tarvik::ui {

CommandRun CommandRunner::Run(std::string_view text) {
    ++depth_;
    CommandRun run = app_.Run(text);
    --depth_;
    if (depth_ == 0)
        emit commandDone();
    return run;
}

CommandRun CommandRunner::RunUnattended(std::string_view text) {
    if (depth_ > 0 || QApplication::activeModalWidget() != nullptr)
        return BusyRun();
    ++depth_;
    CommandRun run = app_.RunUnattended(text);
    --depth_;
    if (depth_ == 0)
        emit commandDone();
    return run;
}

void CommandRunner::RunWhenIdle(std::string text) {
    if (depth_ > 0 || QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(200, this, [this, text = std::move(text)] { RunWhenIdle(text); });
        return;
    }
    Run(text);
}

void CommandRunner::Act(const std::function<void()>& action) {
    ++depth_;
    try {
        action();
    } catch (const std::exception& e) {
        app_.Ui().MessageBox(e.what(), "Corrantis", MessageButtons::Ok, MessageIcon::Error);
    } catch (...) {
        app_.Ui().MessageBox("The operation failed.", "Corrantis", MessageButtons::Ok,
                             MessageIcon::Error);
    }
    --depth_;
    if (depth_ == 0)
        emit commandDone();
}

}  // namespace tarvik::ui
