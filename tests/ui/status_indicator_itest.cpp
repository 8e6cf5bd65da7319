// The progress window over the main window while the program looks for the instrument, against
// orv-sim on a pseudo-terminal: it shows, keeps painting during the waits, and Cancel ends the
// wait with no message; a silent instrument left to time out says so in a box with its whole
// title. Setting the clock and starting the compass show it too, over the window the crew
// works in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>

#include "app/dialogs/azimuth_model.h"
#include "instrument/compass_readings.h"
#include "support/sim_process.h"
#include "ui/dialogs/connection_dialog.h"
#include "ui/support/model_dialog_script.h"
#include "ui/support/window_fixture.h"

namespace tarvik::ui {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Enter on every connection dialog that opens: the stored port is taken.
class ConnectOnEnter : public QObject {
  public:
    ConnectOnEnter() {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, this, [] {
            auto* dialog = qobject_cast<ConnectionDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && dialog->isVisible())
                QTest::keyClick(dialog->PortBox().lineEdit(), Qt::Key_Return);
        });
        poll_.start();
    }

  private:
    QTimer poll_;
};

// Counts the paints a widget gets.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Cancel on the progress window once it shows; what it showed and when are kept.
class CancelWhenShown : public QObject {
  public:
    explicit CancelWhenShown(ui::StatusIndicatorWindow& indicator) {
        watch_.setInterval(10);
        QObject::connect(&watch_, &QTimer::timeout, this, [this, &indicator] {
            QWidget* window = indicator.Window();
            if (window == nullptr || !window->isVisible() || cancelled != Clock::time_point{})
                return;
            text = window->findChild<QLabel*>("text")->text();
            over = window->windowHandle()->transientParent();
            modal = QApplication::activeModalWidget() == window;
            cancelled = Clock::now();
            QTest::mouseClick(window->findChild<QPushButton*>("cancel"), Qt::LeftButton);
        });
        watch_.start();
    }
    QString text;
    QWindow* over = nullptr;  // the window it stood over
    bool modal = false;
    Clock::time_point cancelled{};

  private:
    QTimer watch_;
};

struct Desk {
    explicit Desk(const std::string& device) {
        desk.app->Settings()
            ->CreateNode("Communications")
            ->CreateNode("ORV")
            ->CreateNode("ConnectSerialDialog")
            ->SetItem("Port", Variant(device));
    }
    QWidget* Indicator() const { return desk.indicator->Window(); }
    test::WindowFixture desk;
};

TEST(StatusIndicator, CancelEndsTheWaitForASilentInstrumentWithNoMessageAndTheNextConnectWorks) {
    test::SimProcess sim;
    ASSERT_TRUE(sim.Started());
    ASSERT_EQ(sim.Control("silent on"), "OK silent=on");
    Desk d(sim.Device());
    ConnectOnEnter enter;
    test::MessageBoxAnswer box(QMessageBox::Ok, 60000);

    // Watches from inside the wait: it only runs while the waiting program lets events through.
    PaintCounter bar_paints;
    QString text_seen;
    bool owned_by_window = false;
    Clock::time_point seen{}, cancelled{};
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* indicator = d.Indicator();
        if (indicator == nullptr || !indicator->isVisible() || cancelled != Clock::time_point{})
            return;
        if (seen == Clock::time_point{}) {
            seen = Clock::now();
            text_seen = indicator->findChild<QLabel*>("text")->text();
            owned_by_window =
                QApplication::activeModalWidget() == indicator &&
                indicator->windowHandle()->transientParent() == d.desk.window->windowHandle();
            indicator->findChild<QProgressBar*>("busy")->installEventFilter(&bar_paints);
            return;
        }
        if (bar_paints.paints < 3)
            return;  // the busy bar moves on while the instrument is waited for
        cancelled = Clock::now();
        QTest::mouseClick(indicator->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    });
    watch.start();
    const CommandRun first = d.desk.runner->Run("Connect");
    const Clock::time_point ended = Clock::now();
    watch.stop();

    ASSERT_NE(cancelled, Clock::time_point{}) << "the indicator was never seen painting";
    EXPECT_EQ(text_seen, "Connecting...");
    EXPECT_TRUE(owned_by_window);
    EXPECT_GE(bar_paints.paints, 3);
    EXPECT_FALSE(d.Indicator()->isVisible());
    EXPECT_FALSE(d.desk.app->IsConnected());
    EXPECT_FALSE(box.seen) << box.text;
    EXPECT_EQ(first.message, "");
    // Left alone, the wake-up's four one-second waits would have ended it 4 s after it showed.
    EXPECT_LT(ended - seen, 3500ms);
    std::printf(
        "cancel to end of the wait: %lld ms\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(ended - cancelled).count()));

    ASSERT_EQ(sim.Control("silent off"), "OK silent=off");
    const CommandRun second = d.desk.runner->Run("Connect");
    EXPECT_EQ(second.status, CommandStatus::Done) << second.message;
    EXPECT_TRUE(d.desk.app->IsConnected());
    EXPECT_EQ(d.desk.app->Window().HtmlPage(), "Connection.htm");
    EXPECT_FALSE(d.Indicator()->isVisible());
}

TEST(StatusIndicator, ASilentInstrumentLeftAloneIsReportedInABoxThatHoldsItsTitle) {
    test::SimProcess sim;
    ASSERT_TRUE(sim.Started());
    ASSERT_EQ(sim.Control("silent on"), "OK silent=on");
    Desk d(sim.Device());
    ConnectOnEnter enter;
    int box_width = 0;
    int title_width = 0;
    QString text, caption;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (b == nullptr || !b->isVisible())
            return;
        text = b->text();
        caption = b->windowTitle();
        box_width = b->width();
        title_width = b->fontMetrics().horizontalAdvance(caption);
        b->done(QMessageBox::Ok);
    });
    watch.start();
    d.desk.runner->Run("Connect");
    watch.stop();
    EXPECT_EQ(text, "Unable to wake up system.");
    EXPECT_EQ(caption, "Error finding system");
    // The title bar holds the title and, beside it, its buttons.
    EXPECT_GE(box_width, title_width + 4 * d.desk.window->fontMetrics().height());
    EXPECT_FALSE(d.Indicator()->isVisible());
}

TEST(StatusIndicator, SettingTheClockOfASilentInstrumentShowsItAndCancelEndsItWithNoMessage) {
    test::SimProcess sim;
    ASSERT_TRUE(sim.Started());
    Desk d(sim.Device());
    {
        ConnectOnEnter enter;
        ASSERT_EQ(d.desk.runner->Run("Connect").status, CommandStatus::Done);
    }
    ASSERT_TRUE(d.desk.app->IsConnected());
    ASSERT_EQ(sim.Control("silent on"), "OK silent=on");

    test::MessageBoxAnswer box(QMessageBox::Ok, 20000);
    CancelWhenShown cancel(*d.desk.indicator);
    const CommandRun run = d.desk.runner->Run("SetSystemTime");
    const Clock::time_point ended = Clock::now();
    ASSERT_NE(cancel.cancelled, Clock::time_point{}) << "the progress window never showed";
    EXPECT_EQ(cancel.text.toStdString(), kSettingSystemTime);
    EXPECT_EQ(cancel.over, d.desk.window->windowHandle());
    EXPECT_TRUE(cancel.modal);
    EXPECT_LT(ended - cancel.cancelled, 500ms);  // left alone, each clock line waits 3 s
    std::printf("clock: cancel to end of the wait: %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(ended - cancel.cancelled)
                        .count()));
    EXPECT_FALSE(run.result);
    EXPECT_FALSE(box.seen) << box.text;
    EXPECT_FALSE(d.Indicator()->isVisible());

    ASSERT_EQ(sim.Control("silent off"), "OK silent=off");
    ASSERT_TRUE(d.desk.app->Communicator().Link()->SendLines("Date 2001/02/03\rTime 04:05:06"));
    EXPECT_EQ(d.desk.runner->Run("SetSystemTime").status, CommandStatus::Done);
    EXPECT_EQ(box.text, "System time set to computer time.");
    EXPECT_NE(sim.Control("clock"), "OK clock=2001/02/03 04:05:06");
}

TEST(StatusIndicator, StartingTheCompassOfASilentInstrumentShowsItOverTheAzimuthDialog) {
    test::SimProcess sim({"--speed", "50"});
    ASSERT_TRUE(sim.Started());
    Desk d(sim.Device());
    d.desk.window->resize(1366, 768);
    {
        ConnectOnEnter enter;
        ASSERT_EQ(d.desk.runner->Run("Connect").status, CommandStatus::Done);
    }
    ASSERT_TRUE(d.desk.app->IsConnected());

    QWindow* azimuth = nullptr;
    QString status_after_cancel, button_after_cancel, current_after_restart;
    Clock::time_point ended{};
    test::MessageBoxAnswer box(QMessageBox::Ok, 30000);
    CancelWhenShown cancel(*d.desk.indicator);
    ui::OnModelDialog script([&](ui::ModelDialog& dialog) {
        azimuth = dialog.windowHandle();
        ASSERT_EQ(sim.Control("silent on"), "OK silent=on");
        ui::Click(dialog, kAzimuthStartStop);  // returns once the wait has ended
        ended = Clock::now();
        status_after_cancel = qobject_cast<QLabel*>(dialog.Control(kAzimuthStatus))->text();
        button_after_cancel = qobject_cast<QPushButton*>(dialog.Control(kAzimuthStartStop))->text();

        // The instrument speaks again: the next Start samples it.
        sim.Control("silent off");
        sim.Control("heading 123");
        ui::Click(dialog, kAzimuthStartStop);
        (void)QTest::qWaitFor(
            [&] {
                return !qobject_cast<QLabel*>(dialog.Control(kAzimuthCurrent))->text().isEmpty();
            },
            10000);
        current_after_restart = qobject_cast<QLabel*>(dialog.Control(kAzimuthCurrent))->text();
        dialog.OkButton()->click();  // Close: stops, then closes
        if (dialog.isVisible())
            dialog.done(QDialog::Rejected);
    });
    d.desk.runner->Run("ShowAzimuthDialog");

    ASSERT_TRUE(script.Shown());
    ASSERT_NE(cancel.cancelled, Clock::time_point{}) << "the progress window never showed";
    EXPECT_EQ(cancel.text.toStdString(), CompassReadings::kStartText);
    ASSERT_NE(azimuth, nullptr);
    EXPECT_EQ(cancel.over, azimuth);
    EXPECT_TRUE(cancel.modal);
    EXPECT_LT(ended - cancel.cancelled, 500ms);  // left alone, the start waits 2 s
    std::printf("compass: cancel to end of the wait: %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(ended - cancel.cancelled)
                        .count()));
    EXPECT_FALSE(box.seen) << box.text;
    EXPECT_EQ(button_after_cancel, QStringLiteral("&Start"));
    EXPECT_TRUE(status_after_cancel.startsWith(QStringLiteral("Hold the instrument")))
        << status_after_cancel.toStdString();
    EXPECT_EQ(current_after_restart, QStringLiteral("123.0"));
    EXPECT_FALSE(d.Indicator()->isVisible());
    EXPECT_EQ(sim.Control("status").rfind("OK state=command", 0), 0u);
}

}  // namespace
}  // namespace tarvik::ui
