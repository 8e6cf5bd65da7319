// A whole measurement through the real window, by keyboard, against the instrument simulator on
// a pseudo-terminal; the numbers the window shows against the file it wrote.
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include <thread>

#include "file/work_session.h"
#include "graphs/view/cross_section_view.h"
#include "graphs/view/graph_window.h"
#include "support/run_process.h"
#include "support/sim_process.h"
#include "support/test_dir.h"
#include "ui/pages/results_page.h"
#include "ui/panels/profile_graphs.h"
#include "ui/panels/station_panel_widget.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

struct Walk : WindowFixture {
    void Key(int key) {
        // The offscreen platform gives the activation back to no one when a dialog closes; a
        // desktop gives it to the window below.
        if (QApplication::activeModalWidget() == nullptr &&
            QApplication::activeWindow() != window.get()) {
            QApplication::setActiveWindow(window.get());
        }
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target != nullptr ? target : window.get(), static_cast<Qt::Key>(key));
    }
    bool WaitStage(int stage, int ms = 20000) {
        return QTest::qWaitFor([&] { return app->Window().Stage() == stage; }, ms);
    }
    // Types a number into the focused input (the location, selected on each new station).
    void Type(const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr) << "no input has the focus";
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The instrument port set to the simulator's device, as the connection dialog keeps it.
    void UsePort(const std::string& device) {
        app->Settings()
            ->CreateNode("Communications")
            ->CreateNode("ORV")
            ->CreateNode("ConnectSerialDialog")
            ->SetItem("Port", Variant(device));
    }
    // Site Information: the section's azimuth as the crew reads it off the compass, then Enter
    // to the start edge.
    void EnterAzimuthAndStart(const char* degrees) {
        auto* azimuth = window->findChild<QLineEdit*>(QStringLiteral("TransectAzimuth"));
        ASSERT_NE(azimuth, nullptr);
        QApplication::setActiveWindow(window.get());
        azimuth->setFocus();
        Type(degrees);
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitStage(1, 5000));
    }
    // With TARVIK_SCREENSHOT_DIR set, the window as it is now goes to that folder as NAME.png
    // (for the docs and for looking at the pages).
    void Screenshot(const char* name) {
        if (const char* dir = std::getenv("TARVIK_SCREENSHOT_DIR")) {
            QApplication::processEvents();
            window->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
        }
    }
    QPushButton* Button(const QString& text) {
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (b->text() == text && b->isVisible())
                return b;
        }
        return nullptr;
    }
};

TEST(WindowWalk, AWholeMeasurementByKeyboardWritesWhatTheWindowShows) {
    SimProcess sim({"--speed", "1000", "--profiles", "4"});
    ASSERT_TRUE(sim.Started());
    Walk w;
    Operator crew;
    w.UsePort(sim.Device());
    w.window->Results().SetInstrumentMover(
        [&sim](double x) { sim.Control("move " + std::to_string(x)); });
    w.window->activateWindow();

    // Start page: Enter connects; the Connection page follows with its tab.
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.app->IsConnected(); }, 20000));
    EXPECT_EQ(w.app->Window().HtmlPage(), "Connection.htm");
    EXPECT_EQ(w.TabLabels(), (std::vector<std::string>{"Start", "System Settings"}));

    // Connection page: Enter starts the measurement; Site Information, then the start edge.
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(0, 5000));
    const std::string recording = w.app->WorkSession().RecordingFileName().value_or("");
    ASSERT_FALSE(recording.empty());
    EXPECT_EQ(w.window->windowTitle().toStdString(),
              "Corrantis: Tarvik-Measurement [" + recording + "]");
    ASSERT_NO_FATAL_FAILURE(w.EnterAzimuthAndStart("90"));
    w.Type("0");
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(2, 5000));

    std::string shown_total;
    for (const char* location : {"4", "8", "12", "16"}) {
        w.Type(location);
        w.Key(Qt::Key_Return);  // collect
        ASSERT_TRUE(w.WaitStage(3)) << "station at " << location;
        shown_total = w.app->StationPanel().View().total;
        if (std::string(location) == "12") {
            // The station's profiles in the help panel's place, drawn from its samples.
            ui::ProfileGraphs& profiles = w.window->Results().Station().Profiles();
            EXPECT_TRUE(profiles.isVisible());
            EXPECT_FALSE(profiles.Graph(0).Model().Plot().left.empty());
            EXPECT_FALSE(profiles.Graph(1).Model().Plot().left.empty());
            w.Screenshot("results-page");
        }
        if (std::string(location) != "16")
            w.Key(Qt::Key_Return);  // accept
        ASSERT_TRUE(w.WaitStage(std::string(location) != "16" ? 2 : 3, 5000));
    }
    // The key the button names, typed with the focus in the location.
    ASSERT_NE(w.Button(QStringLiteral("End Section (End)")), nullptr);
    w.Key(Qt::Key_End);
    ASSERT_TRUE(w.WaitStage(4, 5000));
    w.Type("20");
    w.Key(Qt::Key_Return);  // end edge; the crew answers Yes to ending the measurement
    ASSERT_TRUE(w.WaitStage(6, 5000));
    EXPECT_FALSE(crew.questions.empty());
    w.Screenshot("site-information");
    w.Key(Qt::Key_Return);  // Finish: saved, port closed, the data page
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.app->IsConnected(); }, 5000));
    EXPECT_EQ(w.app->Window().Page(), VisiblePage::Data);
    w.Screenshot("full-transect");

    // The file as the command-line tool reads it.
    const std::string file = w.app->WorkSession().OpenedFileName();
    ASSERT_FALSE(file.empty());
    const ProcessResult info =
        RunProcess({BuiltProgram("tools/tarvik-cli/tarvik-cli").string(), "info", file, "--json"});
    ASSERT_EQ(info.exit_code, 0) << info.err;
    const auto j = nlohmann::json::parse(info.out);
    const double discharge = j.at("totals").at("discharge").get<double>();
    EXPECT_GT(discharge, 1.0);
    EXPECT_EQ(j.at("stations").size(), 6u);

    // Reviewing the file: back from the end edge to the last vertical, whose rows show the
    // whole transect's total.
    QTest::mouseClick(&w.window->Tabs(), Qt::LeftButton, {}, w.window->Tabs().tabRect(3).center());
    for (int i = 0; i < 3 && w.app->StationPanel().View().total.empty(); ++i) {
        QPushButton* previous = w.Button(QStringLiteral(" < Previous"));
        ASSERT_NE(previous, nullptr);
        QTest::mouseClick(previous, Qt::LeftButton);
    }
    EXPECT_NE(w.app->StationPanel().View().titleLine.find("#4 of 4"), std::string::npos)
        << w.app->StationPanel().View().titleLine;
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2f", discharge);
    EXPECT_EQ(w.app->StationPanel().View().total, expected);

    // A click on the second vertical's strip in the cross-section: the panel follows.
    graphs::CrossSectionView& section = w.window->Results().CrossSection();
    const graphs::RectI strip = section.Model().StationRect(2, section.Layout());
    QTest::mouseClick(&section, Qt::LeftButton, {},
                      QPoint(strip.x + strip.w / 2, strip.y + strip.h / 2));
    EXPECT_EQ(w.app->Data().SelectedStation(), 2);
    EXPECT_NE(w.app->StationPanel().View().titleLine.find("#2 of 4"), std::string::npos)
        << w.app->StationPanel().View().titleLine;
    EXPECT_FALSE(shown_total.empty());
}

TEST(WindowWalk, APulledCableIsToldAndEveryStationThatArrivedIsKept) {
    SimProcess sim({"--speed", "50", "--profiles", "40"});
    ASSERT_TRUE(sim.Started());
    Walk w;
    Operator crew;
    w.UsePort(sim.Device());
    // A few samples into the second vertical, the cable comes out.
    int moves = 0;
    std::jthread pulling;
    w.window->Results().SetInstrumentMover([&](double x) {
        sim.Control("move " + std::to_string(x));
        if (++moves == 3) {
            const long before = sim.RecordsSent();
            pulling = std::jthread([&sim, before] {
                WaitUntil([&] { return sim.RecordsSent() >= before + 6; },
                          std::chrono::seconds(20));
                sim.Control("hangup");
            });
        }
    });

    w.Key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.app->IsConnected(); }, 20000));
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(0, 5000));
    ASSERT_NO_FATAL_FAILURE(w.EnterAzimuthAndStart("90"));
    w.Type("0");
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(2, 5000));
    w.Type("5");
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(3, 30000));
    w.Key(Qt::Key_Return);  // accept: the file now holds the edge and the first vertical
    ASSERT_TRUE(w.WaitStage(2, 5000));
    const std::string file = w.app->WorkSession().RecordingFileName().value_or("");
    ASSERT_FALSE(file.empty());

    w.Type("10");
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(3, 30000)) << "the station did not end when the link went";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(crew.questions.begin(), crew.questions.end(), [](auto& q) {
                return q.rfind("The link to the instrument was lost", 0) == 0;
            });
        },
        5000));
    {
        WorkSession saved;
        ASSERT_TRUE(saved.OpenFile(file));
        EXPECT_EQ(saved.Data().StationCount(), 2);
    }

    w.Key(Qt::Key_Return);  // accept what arrived
    ASSERT_TRUE(w.WaitStage(2, 5000));
    WorkSession saved;
    ASSERT_TRUE(saved.OpenFile(file));
    ASSERT_EQ(saved.Data().StationCount(), 3);
    const StationEntry& partial = saved.Data().Stations()[2];
    EXPECT_EQ(partial.location, 10.0);
    EXPECT_GE(partial.endProfile - partial.startProfile + 1, 1);
    EXPECT_LT(partial.endProfile - partial.startProfile + 1, 40);
}

}  // namespace
}  // namespace tarvik::test
