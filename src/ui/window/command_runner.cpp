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

bool CommandRunner::Idle() const {
    return depth_ == 0 && !dialog_queued_ && QApplication::activeModalWidget() == nullptr;
}

CommandRun CommandRunner::RunUnattended(std::string_view text) {
    if (!Idle())
        return BusyRun();
    ++depth_;
    CommandRun run = app_.RunUnattended(text);
    --depth_;
    if (run.left_to_window) {
        // The dialog is the operator's: it opens once this call has been answered, and until
        // it has closed every other call is busy.
        dialog_queued_ = true;
        QTimer::singleShot(0, this, [this, command = std::string(text)] {
            dialog_queued_ = false;
            Run(command);
        });
    }
    if (depth_ == 0)
        emit commandDone();
    return run;
}

void CommandRunner::RunWhenIdle(std::string text) {
    if (!Idle()) {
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
        // depth_ is still raised while the box is open, so a command run meanwhile sends no
        // commandDone itself.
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
