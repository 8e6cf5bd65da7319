#pragma once
// The progress window shown while the program finds, wakes, configures and starts the
// instrument: the step's text, a busy bar and Cancel, over the main window. It blocks input to
// the other windows while it shows; the waits on the line poll it, and each poll lets the
// program's windows paint and hears Cancel (the button, Escape or closing the window).
#include <QPointer>
#include <memory>
#include <string>

#include "components/link/status_indicator.h"

class QWidget;

namespace tarvik::ui {

class StatusIndicatorDialog;

class StatusIndicatorWindow : public IStatusIndicator {
  public:
    StatusIndicatorWindow();
    ~StatusIndicatorWindow() override;
    StatusIndicatorWindow(const StatusIndicatorWindow&) = delete;
    StatusIndicatorWindow& operator=(const StatusIndicatorWindow&) = delete;

    // The window it stands over when an operation names none and no dialog is up (the main
    // window).
    void SetDefaultOwner(QWidget* owner) { default_owner_ = owner; }

    void SetOwner(OwnerWindow* owner) override;
    // Kept, and change nothing here: every step offers Cancel (a wait that cannot be cancelled
    // would hold the crew for as long as a silent instrument takes to time out).
    void SetOptionA(int value) override { option_a_ = value; }
    void SetOptionB(int value) override { option_b_ = value; }
    // Shows the window and forgets an earlier Cancel.
    void Show() override;
    void Hide() override;
    void SetText(const std::string& text) override;
    // Lets the waiting program's events run (painting, timers, automation calls, which find it
    // busy) while the window shows; true once the operator cancelled.
    bool Poll(int value) override;

    // The window while it exists (tests, screenshots); null before the first Show.
    QWidget* Window() const;
    bool Cancelled() const { return cancelled_; }

  private:
    QWidget* Owner() const;

    QPointer<QWidget> owner_;
    QPointer<QWidget> default_owner_;
    QPointer<QWidget> shown_over_;  // the window it stood over when it last showed
    QPointer<QWidget> return_to_;   // the window active before it showed
    std::unique_ptr<StatusIndicatorDialog> dialog_;
    std::string text_;
    int option_a_ = 0;
    int option_b_ = 0;
    bool cancelled_ = false;
};

}  // namespace tarvik::ui
