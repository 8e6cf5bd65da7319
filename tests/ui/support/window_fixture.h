#pragma once
// A real Application with the real main window on the offscreen platform, built as the program
// builds it (connection dialogs included), with the shipped data folder of the source tree, and the
// keys a crew presses on it; and an operator who answers the next message box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application.h"
#include "support/test_dir.h"
#include "ui/frame/dialog_factory.h"
#include "ui/frame/main_window.h"
#include "ui/frame/qt_user_interface.h"
#include "ui/shell/data_folder.h"
#include "ui/support/crew.h"
#include "ui/window/command_runner.h"
#include "ui/window/status_indicator_window.h"

namespace tarvik::test {

// A measurement of a few stations, copied into the test's own folder so a test may change it.
inline std::filesystem::path CopyOfSmallMeasurement() {
    const auto path = TestPath("river.tds");
    std::filesystem::copy_file(DataPath("measurement_seeds/small.tds"), path);
    return path;
}

// With TARVIK_SCREENSHOT_DIR set, the window the widget is in goes to that folder as NAME.png
// (for the docs and for looking at the pages).
inline void Screenshot(QWidget& widget, const char* name) {
    if (const char* dir = std::getenv("TARVIK_SCREENSHOT_DIR")) {
        QApplication::processEvents();
        widget.window()->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }
}

struct WindowFixture {
    WindowFixture() {
        Application::Options options;
        options.base_folder = ui::FindDataFolder(std::nullopt, TARVIK_BINARY_DIR "/src/ui/tarvik");
        options.indicator = indicator;
        app = std::make_unique<Application>(qt_ui, options);
        app->Initialise();
        ui::ConfigureConnectionDialogs(*app);
        runner = std::make_unique<ui::CommandRunner>(*app);
        window = std::make_unique<ui::MainWindow>(*app, *runner);
        qt_ui.Attach(window.get());
        indicator->SetDefaultOwner(window.get());
        window->resize(1280, 800);
        window->show();
        // The offscreen platform activates nothing by itself; keys go to the active window.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    ~WindowFixture() {
        if (window)
            window->CloseForQuit();
        qt_ui.Attach(nullptr);
        window.reset();
        runner.reset();
        app.reset();
    }

    // The instrument port set to the device, as the connection dialog keeps it.
    void UsePort(const std::string& device) {
        app->Settings()
            ->CreateNode("Communications")
            ->CreateNode("ORV")
            ->CreateNode("ConnectSerialDialog")
            ->SetItem("Port", Variant(device));
    }
    // Connected to the device by the command, the crew pressing Enter on the connection dialog.
    void ConnectTo(const std::string& device) {
        UsePort(device);
        Crew crew;
        runner->Run("Connect");
    }

    // The offscreen platform gives the activation back to no one when a dialog or the progress
    // window closes; a desktop gives it to the window below.
    void Reactivate() {
        if (QApplication::activeModalWidget() == nullptr &&
            QApplication::activeWindow() != window.get())
            QApplication::setActiveWindow(window.get());
    }
    // A key on whatever has the focus, as a crew presses it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Reactivate();
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target != nullptr ? target : window.get(), static_cast<Qt::Key>(key),
                        modifiers);
    }
    bool WaitStage(int stage, int ms = 30000) {
        return QTest::qWaitFor([&] { return app->Window().Stage() == stage; }, ms);
    }
    // The input that has the focus, once one has it (null when none gets it).
    QLineEdit* FocusedInput() {
        Reactivate();
        (void)QTest::qWaitFor(
            [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 5000);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    // Numbers typed over what the focused input holds.
    void Type(const QString& text) {
        QLineEdit* edit = FocusedInput();
        ASSERT_NE(edit, nullptr) << "no input has the focus to type " << text.toStdString()
                                 << " at stage " << app->Window().Stage();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Connect, start, the azimuth (empty: left as it is), the start edge at 0, all by keys: the
    // first new station's input (stage 2).
    void StartMeasurement(const std::string& device, const QString& azimuth) {
        UsePort(device);
        window->activateWindow();
        Key(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->IsConnected(); }, 20000));
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitStage(0, 5000));
        if (!azimuth.isEmpty()) {
            auto* field = window->findChild<QLineEdit*>(QStringLiteral("TransectAzimuth"));
            ASSERT_NE(field, nullptr);
            Reactivate();
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, azimuth);
        }
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitStage(1, 5000));
        WindowFixture::Type(QStringLiteral("0"));
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitStage(2, 5000));
    }
    // The visible button with the caption, if one is shown.
    QPushButton* Button(const QString& text) {
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (b->text() == text && b->isVisible())
                return b;
        }
        return nullptr;
    }
    void Screenshot(const char* name) { test::Screenshot(*window, name); }

    std::vector<std::string> TabLabels() {
        std::vector<std::string> labels;
        for (int i = 0; i < window->Tabs().count(); ++i)
            labels.push_back(window->Tabs().tabText(i).toStdString());
        return labels;
    }

    ui::QtUserInterface qt_ui;
    std::shared_ptr<ui::StatusIndicatorWindow> indicator =
        std::make_shared<ui::StatusIndicatorWindow>();
    std::unique_ptr<Application> app;
    std::unique_ptr<ui::CommandRunner> runner;
    std::unique_ptr<ui::MainWindow> window;
};

// Answers the next message box that opens within the limit with `button`; the box's text and
// caption are kept for the test to read.
class MessageBoxAnswer : public QObject {
  public:
    explicit MessageBoxAnswer(QMessageBox::StandardButton button, int limitMs = 10000)
        : button_(button) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this, limitMs] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text().toStdString();
                caption = box->windowTitle().toStdString();
                plainText = box->textFormat() == Qt::PlainText;
                seen = true;
                timer_.stop();
                box->done(button_);
            } else if (++ticks_ * 10 > limitMs) {
                timer_.stop();
            }
        });
        timer_.start();
    }
    bool seen = false;
    bool plainText = false;
    std::string text;
    std::string caption;

  private:
    QMessageBox::StandardButton button_;
    QTimer timer_;
    int ticks_ = 0;
};

// Presses Enter on every dialog that opens over the window (the connection dialog) and answers
// Yes to every question (OK to every message), as an operator walking a measurement does; the
// texts shown are kept.
class Operator : public QObject {
  public:
    Operator() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                questions.push_back(box->text().toStdString());
                box->done(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes
                                                                    : QMessageBox::Ok);
            } else {
                QTest::keyClick(modal, Qt::Key_Return);
            }
        });
        timer_.start();
    }
    std::vector<std::string> questions;

  private:
    QTimer timer_;
};

}  // namespace tarvik::test
