#pragma once
// The operator's work in a model dialog, done inside its modal loop: the step acts on the first
// model dialog that comes up, once its window is active; a dialog the step leaves open is
// cancelled after a while, so a failing step cannot hang the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {

template <typename Dialog>
class OnModalDialog {
  public:
    explicit OnModalDialog(std::function<void(Dialog&)> step) : step_(std::move(step)) {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            poll_.stop();
            shown_ = true;
            // On a loaded machine the dialog shows before its window is active: until it is,
            // Tab moves no focus and a field's editing never finishes.
            if (!dialog->isActiveWindow()) {
                dialog->activateWindow();
                // An activation handed back late to another window (the progress window's
                // Hide does so) can keep the platform's from ever arriving: then Qt is told
                // directly, which is all the script's keys need.
                if (!QTest::qWaitForWindowActive(dialog, 5000)) {
                    QT_WARNING_PUSH
                    QT_WARNING_DISABLE_DEPRECATED
                    QApplication::setActiveWindow(dialog);
                    QT_WARNING_POP
                }
            }
            step_(*dialog);
            QTimer::singleShot(10000, dialog, [dialog] { dialog->reject(); });
        });
        poll_.start();
    }
    bool Shown() const { return shown_; }

  private:
    std::function<void(Dialog&)> step_;
    QTimer poll_;
    bool shown_ = false;
};

using OnModelDialog = OnModalDialog<ModelDialog>;

// Clicks the dialog's button of that id.
inline void Click(ModelDialog& dialog, int id) {
    auto* button = qobject_cast<QPushButton*>(dialog.Control(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

}  // namespace tarvik::ui
