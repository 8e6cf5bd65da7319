// A whole measurement through the real window, by keyboard, against the instrument simulator on
// a pseudo-terminal; the numbers the window shows against the file it wrote.
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <regex>

#include <thread>

#include "file/work_session.h"
#include "graphs/model/cross_section_model.h"
#include "graphs/view/cross_section_view.h"
#include "graphs/view/graph_window.h"
#include "support/run_process.h"
#include "support/sim_process.h"
#include "support/test_dir.h"
#include "ui/pages/data_page.h"
#include "ui/pages/results_page.h"
#include "ui/panels/help_panel_widget.h"
#include "ui/panels/information_panel_widget.h"
#include "ui/panels/profile_graphs.h"
#include "ui/panels/station_panel_widget.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

struct Walk : WindowFixture {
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

// Ends of an axis title: "Depth (ft)" ends in "(ft)".
bool TitledIn(const std::string& title, const std::string& unit) {
    const std::string end = "(" + unit + ")";
    return title.size() >= end.size() &&
           title.compare(title.size() - end.size(), end.size(), end) == 0;
}

// A crew in English units from the first station: the graphs, the cross-section and the data
// page speak feet and cfs as the panels do, and their numbers are the file's converted.
TEST(WindowWalk, AMeasurementStartedInEnglishUnitsShowsThemEverywhere) {
    SimProcess sim({"--speed", "1000", "--profiles", "4"});
    ASSERT_TRUE(sim.Started());
    Walk w;
    Operator crew;
    w.app->Settings()->CreateNode("Display")->SetItem("UnitSystem", Variant(std::uint8_t{0}));
    w.UsePort(sim.Device());
    w.window->Results().SetInstrumentMover(
        [&sim](double x) { sim.Control("move " + std::to_string(x)); });
    w.window->activateWindow();
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.app->IsConnected(); }, 20000));
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(0, 5000));
    // The help beside Site Information speaks the units in use.
    auto* rated = w.window->findChild<QLineEdit*>(QStringLiteral("RatedDischarge"));
    ASSERT_NE(rated, nullptr);
    rated->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rated->hasFocus(); }, 5000));
    const QString help = w.window->Results().Information().Help().toPlainText();
    EXPECT_TRUE(help.contains(QStringLiteral("in cfs."))) << help.toStdString();
    ASSERT_NO_FATAL_FAILURE(w.EnterAzimuthAndStart("90"));
    w.Type("0");
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(2, 5000));
    for (const std::string feet : {"16.4", "32.8", "49.2"}) {
        w.Type(QString::fromStdString(feet));
        w.Key(Qt::Key_Return);
        ASSERT_TRUE(w.WaitStage(3)) << "station at " << feet << " ft";
        if (feet == "32.8") {
            EXPECT_TRUE(TitledIn(w.app->StationPanel().View().dischargeLabel, "cfs"))
                << w.app->StationPanel().View().dischargeLabel;
            ui::ProfileGraphs& profiles = w.window->Results().Station().Profiles();
            for (int g = 0; g < 2; ++g) {
                const graphs::GraphModel& m = profiles.Graph(g).Model();
                EXPECT_TRUE(TitledIn(m.LeftAxis().title, "ft")) << m.LeftAxis().title;
            }
            const graphs::GraphModel& speed = profiles.Graph(1).Model();
            EXPECT_TRUE(TitledIn(speed.BottomAxis().title, "ft/s")) << speed.BottomAxis().title;
            const graphs::CrossSectionModel& section = w.window->Results().CrossSection().Model();
            EXPECT_TRUE(TitledIn(section.LocationAxis().title, "ft"))
                << section.LocationAxis().title;
            EXPECT_TRUE(TitledIn(section.DepthAxis().title, "ft")) << section.DepthAxis().title;
            ASSERT_EQ(section.Stations().size(), 3U);
            EXPECT_NEAR(section.Stations()[2].location, 32.8, 0.01);
            w.Screenshot("results-page-english");
        }
        if (feet == "49.2")
            break;              // the section ends at the last vertical's results
        w.Key(Qt::Key_Return);  // accept
        ASSERT_TRUE(w.WaitStage(2, 5000));
    }
    QPushButton* end_section = w.Button(QStringLiteral("End Section (End)"));
    ASSERT_NE(end_section, nullptr);
    QTest::mouseClick(end_section, Qt::LeftButton);
    ASSERT_TRUE(w.WaitStage(4, 5000));
    w.Type("65.6");
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(6, 5000));
    // The quality findings speak feet too, in the list and in their messages: three verticals
    // across the river are too few.
    auto* findings = w.window->findChild<QTreeWidget*>(QStringLiteral("QualityFindings"));
    ASSERT_NE(findings, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return findings->topLevelItemCount() > 0; }, 5000));
    const std::regex metricUnit(R"(\d (m|m/s|m3/s|cms)\b)");
    bool fewVerticals = false;
    for (int i = 0; i < findings->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = findings->topLevelItem(i);
        const std::string message = row->text(2).toStdString();
        EXPECT_FALSE(std::regex_search(message, metricUnit)) << message;
        if (row->text(1) != QStringLiteral("section")) {
            EXPECT_TRUE(row->text(1).endsWith(QStringLiteral(" ft"))) << row->text(1).toStdString();
        }
        fewVerticals |= message.find("3 verticals across 65.6") != std::string::npos &&
                        message.find(" ft;") != std::string::npos;
    }
    EXPECT_TRUE(fewVerticals);
    w.Screenshot("final-information-findings-english");
    w.Key(Qt::Key_Return);  // Finish: the data page
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.app->IsConnected(); }, 5000));
    auto* page = qobject_cast<ui::DataPage*>(w.window->VisiblePage());
    ASSERT_NE(page, nullptr);
    w.Screenshot("full-transect-english");

    // The file in metres, as the command-line tool reads it.
    const ProcessResult info =
        RunProcess({BuiltProgram("tools/tarvik-cli/tarvik-cli").string(), "info",
                    w.app->WorkSession().OpenedFileName(), "--json"});
    ASSERT_EQ(info.exit_code, 0) << info.err;
    const auto j = nlohmann::json::parse(info.out);
    // Over the stations that hold the value (the file stores none for some edge columns).
    const auto extreme = [&](const char* field, bool largest) {
        double out = largest ? -1e300 : 1e300;
        for (const auto& st : j.at("stations")) {
            if (st.contains(field) && st.at(field).is_number())
                out = largest ? std::max(out, st.at(field).get<double>())
                              : std::min(out, st.at(field).get<double>());
        }
        return out;
    };
    const double deepest = extreme("WaterDepth", true);
    const double width = extreme("ProfileEnd", true) - extreme("ProfileStart", false);
    const double discharge = j.at("totals").at("discharge").get<double>();
    const double f = 3.28084;

    for (int g = 0; g < 3; ++g) {
        const graphs::GraphModel& m = page->Graph(g).Model();
        EXPECT_TRUE(TitledIn(m.BottomAxis().title, "ft")) << m.BottomAxis().title;
        for (const char* metric : {"(m)", "(m/s)", "(cms)", "(m2)"})
            EXPECT_EQ(m.LeftAxis().title.find(metric), std::string::npos) << m.LeftAxis().title;
    }
    const graphs::GraphModel& depth = page->Graph(2).Model();  // "WaterDepth"
    EXPECT_TRUE(TitledIn(depth.LeftAxis().title, "ft")) << depth.LeftAxis().title;
    EXPECT_GE(depth.LeftAxis().end, deepest * f);
    EXPECT_LT(depth.LeftAxis().end, deepest * f * 1.25);
    EXPECT_NEAR(page->Graph(0).Model().BottomAxis().end, 65.6, 8.0);

    EXPECT_EQ(page->RowLabel("Width"), "Width (ft)");
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", width * f);
    EXPECT_EQ(page->RowValue("Width").toStdString(), text);
    EXPECT_TRUE(TitledIn(page->RowLabel("DischargeTotal").toStdString(), "cfs"))
        << page->RowLabel("DischargeTotal").toStdString();
    EXPECT_NEAR(page->RowValue("DischargeTotal").toDouble(), discharge * f * f * f, 0.01);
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
