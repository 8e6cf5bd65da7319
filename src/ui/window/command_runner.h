#pragma once
// Every command the window layer runs (menu panel, pages, accelerators, native commands,
// automation) goes through here: the core's one entry that never throws, then a signal so the
// menu panel and the visible page follow the new state.
#include <QObject>
#include <functional>
#include <string>
#include <string_view>

#include "app/command_run.h"

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class CommandRunner : public QObject {
    Q_OBJECT
  public:
    explicit CommandRunner(Application& app, QObject* parent = nullptr)
        : QObject(parent), app_(app) {}
    CommandRun Run(std::string_view text);
    // For an automation call: never waits on the window (see Application::RunUnattended), and
    // runs nothing, answering busy, while a command, a panel's operation or a modal window is
    // open. A command that opens a dialog answers at once; it then runs as the window's own,
    // its dialog shown to the operator.
    CommandRun RunUnattended(std::string_view text);
    // Runs the command as the window's own once nothing runs and no modal window is open (a
    // file handed over by a second start: its questions are asked in the window).
    void RunWhenIdle(std::string text);
    // A panel's operation that is not a command text (Enter on the results page, a panel
    // button): run like a command, never throwing, then commandDone.
    void Act(const std::function<void()>& action);
    Application& App() { return app_; }

  signals:
    void commandDone();

  private:
    // No command runs, none waits to show its dialog, and no modal window is open.
    bool Idle() const;

    Application& app_;
    int depth_ = 0;  // commands run from inside a command signal once, at the end
    bool dialog_queued_ = false;
};

}  // namespace tarvik::ui
