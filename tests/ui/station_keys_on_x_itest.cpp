// The station keys on a real X display with a window manager, as a crew drives the window:
// after each collection, with the progress window shown and hidden over the main window while
// the station starts, Enter typed on the keyboard (not sent to a widget) accepts the results.
// Run by the station_keys_on_a_real_x_display test, which starts the display; skipped on the
// offscreen platform, where the window system's focus is not at stake.
#include <QGuiApplication>
#include <QMessageBox>
#include <string>

#include "support/run_process.h"
#include "support/sim_process.h"
#include "ui/support/crew.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

// Keys through the X server to whatever window it gives them, as the crew's keyboard does.
void XKeys(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/env", "xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult r = RunProcess(argv, std::chrono::seconds(20));
    ASSERT_EQ(r.exit_code, 0) << r.err;
}

TEST(StationKeysOnX, EnterAtEveryStationsResultsAcceptsItWithNoClick) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs a real X display";
    SimProcess sim({"--speed", "1000", "--profiles", "3"});
    ASSERT_TRUE(sim.Started());
    WindowFixture w;
    Crew crew;
    w.UsePort(sim.Device());
    auto stage = [&](int s, int ms) {
        return QTest::qWaitFor([&] { return w.app->Window().Stage() == s; }, ms);
    };
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    ASSERT_NO_FATAL_FAILURE(XKeys({"key", "Return"}));  // Connect
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.app->IsConnected(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(XKeys({"key", "Return"}));  // start the measurement
    ASSERT_TRUE(stage(0, 10000));
    ASSERT_NO_FATAL_FAILURE(XKeys({"key", "alt+a", "ctrl+a"}));  // the azimuth
    ASSERT_NO_FATAL_FAILURE(XKeys({"type", "90"}));
    ASSERT_NO_FATAL_FAILURE(XKeys({"key", "Return"}));
    ASSERT_TRUE(stage(1, 10000));
    ASSERT_NO_FATAL_FAILURE(XKeys({"key", "ctrl+a"}));
    ASSERT_NO_FATAL_FAILURE(XKeys({"type", "0"}));
    ASSERT_NO_FATAL_FAILURE(XKeys({"key", "Return"}));
    ASSERT_TRUE(stage(2, 10000));

    // Each start shows the progress window several times in quick succession; the keys must
    // come back to the panel every time.
    for (int i = 1; i <= 6; ++i) {
        const std::string x = std::to_string(2 * i);
        ASSERT_NO_FATAL_FAILURE(XKeys({"key", "ctrl+a"}));
        ASSERT_NO_FATAL_FAILURE(XKeys({"type", x}));
        ASSERT_NO_FATAL_FAILURE(XKeys({"key", "Return"}));
        ASSERT_TRUE(stage(3, 60000))
            << "station at " << x << " never showed its results; stage " << w.app->Window().Stage()
            << " location " << w.app->StationPanel().Inputs().location;
        // A vertical with a quality alert asks before it is accepted: the crew says Yes.
        crew.Answer(QMessageBox::Yes);
        ASSERT_NO_FATAL_FAILURE(XKeys({"key", "Return"}));  // ACCEPT (Enter)
        ASSERT_TRUE(stage(2, 20000))
            << "Enter at the results of the station at " << x << " was lost";
        EXPECT_EQ(w.app->Data().StationCount(), i + 1);
    }
    for (const Crew::Box& box : crew.boxes)
        EXPECT_EQ(box.caption.find("outside"), std::string::npos) << box.text;
}

}  // namespace
}  // namespace tarvik::test
