// The instrument tools in the real window against the simulator on a pseudo-terminal: the
// information panel's Get Azimuth samples the compass, and the mean reaches the azimuth box;
// the compass check passes two turns and answers false when cancelled; setting the
// instrument's clock tells the crew and shows the page again.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <memory>

#include "app/dialogs/azimuth_model.h"
#include "app/dialogs/compass_check_model.h"
#include "support/sim_process.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/support/crew.h"
#include "ui/support/model_dialog_script.h"
#include "ui/support/window_fixture.h"
#include "ui/web/html_page.h"

namespace tarvik::test {
namespace {

// Space on the control that has the focus once the dialog has given it one (on a loaded
// machine the dialog shows before its window is active, and a key sent then is lost).
void PressSpace(ui::ModelDialog& dialog) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget* focus = QApplication::focusWidget();
            return focus != nullptr && dialog.isAncestorOf(focus);
        },
        10000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
}

QString Text(ui::ModelDialog& dialog, int id) {
    auto* label = qobject_cast<QLabel*>(dialog.Control(id));
    return label != nullptr ? label->text() : QString();
}

struct CompassWindow : WindowFixture {
    // Connected to the simulator, a measurement started: the information panel (stage 0).
    void Connect(const std::string& device, bool start = true) {
        ConnectTo(device);
        ASSERT_TRUE(app->IsConnected());
        if (!start)
            return;
        runner->Run("StartMeasurement");
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->Window().Stage() == 0; }, 5000));
    }
    QPushButton* GetAzimuth() { return Button(QStringLiteral("&Get Azimuth")); }
};

TEST(CompassWindow, GetAzimuthAveragesHeadingsAcrossNorthIntoTheAzimuthBox) {
    SimProcess sim({"--speed", "50"});
    ASSERT_TRUE(sim.Started());
    CompassWindow w;
    w.window->resize(1366, 768);
    ASSERT_NO_FATAL_FAILURE(w.Connect(sim.Device()));
    w.app->System().SetMagneticDeclination(2.0);
    auto* box = w.window->findChild<QLineEdit*>(QStringLiteral("TransectAzimuth"));
    ASSERT_NE(box, nullptr);
    QPushButton* get = w.GetAzimuth();
    ASSERT_NE(get, nullptr);
    ASSERT_EQ(sim.Control("heading 359").rfind("OK", 0), 0u);

    QString before_close_mean, true_mean;
    bool closed_by_key = false;
    ui::OnModelDialog script1([&](ui::ModelDialog& dialog) {
        // The keys start at Start: Space presses it.
        PressSpace(dialog);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Text(dialog, kAzimuthMean).isEmpty(); }, 10000));
        EXPECT_EQ(Text(dialog, kAzimuthCurrent), QStringLiteral("359.0"));
        sim.Control("heading 1");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Text(dialog, kAzimuthCurrent) == QStringLiteral("1.0"); }, 10000));
        QTest::qWait(300);  // a few headings at 1 degree, whatever their number
        Screenshot(dialog, "azimuth_dialog");
        before_close_mean = Text(dialog, kAzimuthMean);
        QTest::keyClick(&dialog, Qt::Key_Escape);  // Close by key
        closed_by_key = !dialog.isVisible();
        true_mean = Text(dialog, kAzimuthTrueMean);
        if (dialog.isVisible())
            dialog.done(QDialog::Rejected);
    });
    QTest::mouseClick(get, Qt::LeftButton);
    EXPECT_TRUE(closed_by_key);
    const double mean = before_close_mean.toDouble();
    EXPECT_TRUE(mean <= 1.0 || mean >= 359.0) << before_close_mean.toStdString();
    // The true mean (2 degrees east) in the box with two decimals, stored on Enter.
    const double shown = box->text().toDouble();
    EXPECT_NEAR(shown, true_mean.toDouble(), 0.051) << box->text().toStdString();
    EXPECT_GT(shown, 0.9);
    EXPECT_LT(shown, 3.1);
    EXPECT_EQ(box->text().toStdString(), w.app->Information().Values().azimuth);
    // The offscreen platform gives the activation back to no one when a dialog closes.
    QApplication::setActiveWindow(w.window.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }, 5000));
    w.Screenshot("azimuth_in_panel");
}

TEST(CompassWindow, SetSystemTimeTellsTheCrewShowsThePageAgainAndSetsTheClock) {
    SimProcess sim({"--speed", "50"});
    ASSERT_TRUE(sim.Started());
    CompassWindow w;
    w.window->resize(1366, 768);
    ASSERT_NO_FATAL_FAILURE(w.Connect(sim.Device(), false));
    ASSERT_EQ(w.app->Window().CurrentTab(), 1);
    ASSERT_TRUE(w.app->Communicator().Link()->SendLines("Date 2001/02/03\rTime 04:05:06"));
    ASSERT_EQ(sim.Control("clock"), "OK clock=2001/02/03 04:05:06");
    int loads = 0;
    QObject::connect(&w.window->Html(), &ui::HtmlPage::loadFinished, [&](bool) { ++loads; });
    (void)QTest::qWaitFor([&] { return loads > 0; }, 5000);  // the page the connect showed
    loads = 0;

    Crew crew;
    const CommandRun run = w.runner->Run("SetSystemTime");
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    ASSERT_NE(crew.Last("System updated"), nullptr);
    EXPECT_EQ(crew.Last("System updated")->text, "System time set to computer time.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return loads > 0; }, 10000));
    EXPECT_EQ(sim.Control("clock").rfind("OK clock=20", 0), 0u);
    EXPECT_NE(sim.Control("clock"), "OK clock=2001/02/03 04:05:06");
}

TEST(CompassWindow, TheCompassCheckPassesTwoTurnsAndACancelAnswersFalse) {
    SimProcess sim({"--speed", "50"});
    ASSERT_TRUE(sim.Started());
    CompassWindow w;
    w.window->resize(1366, 768);
    ASSERT_NO_FATAL_FAILURE(w.Connect(sim.Device(), false));

    QString result, close_text;
    ui::OnModelDialog script2([&](ui::ModelDialog& dialog) {
        PressSpace(dialog);  // Start
        close_text = dialog.OkButton()->text();
        sim.Control("turn 90");
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !Text(dialog, kCompassCheckResult).isEmpty(); }, 60000));
        result = Text(dialog, kCompassCheckResult);
        Screenshot(dialog, "compass_check_passed");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        if (dialog.isVisible())
            dialog.done(QDialog::Rejected);
    });
    CommandRun run = w.runner->Run("CompassCalibration");
    EXPECT_EQ(close_text, QStringLiteral("Cancel"));
    EXPECT_TRUE(result.startsWith(QStringLiteral("Compass check passed"))) << result.toStdString();
    EXPECT_TRUE(result.contains(QString::fromLatin1(kCalibrationUnchanged)));
    EXPECT_TRUE(run.value.ToBool());

    sim.Control("turn 0");
    ui::OnModelDialog script3([&](ui::ModelDialog& dialog) {
        PressSpace(dialog);  // Start
        (void)QTest::qWaitFor([&] { return !Text(dialog, kCompassCheckSpread).isEmpty(); }, 10000);
        Screenshot(dialog, "compass_check_running");
        QTest::keyClick(&dialog, Qt::Key_Escape);  // Cancel
        if (dialog.isVisible())
            dialog.done(QDialog::Rejected);
    });
    run = w.runner->Run("CompassCalibration");
    EXPECT_FALSE(run.value.ToBool());
    EXPECT_EQ(sim.Control("status").rfind("OK state=command", 0), 0u);
}

}  // namespace
}  // namespace tarvik::test
