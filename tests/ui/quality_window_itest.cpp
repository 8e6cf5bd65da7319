// What the window tells a crew about the quality of a measurement, through the real window by
// keyboard against the instrument simulator: a bank vertical without velocity (the shallow
// banks of the parabolic river) shows its finding and is not accepted by a habitual Enter, and
// the measurement's findings are listed before it ends.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <set>

#include "graphs/view/cross_section_view.h"
#include "graphs/view/graph_window.h"
#include "support/sim_process.h"
#include "support/test_dir.h"
#include "ui/pages/results_page.h"
#include "ui/panels/information_panel_widget.h"
#include "ui/panels/station_panel_widget.h"
#include "ui/support/crew.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

struct QualityWalk : WindowFixture {
    QualityWalk() {
        // Pictures to look at are taken at the size of a small field laptop's screen.
        if (std::getenv("TARVIK_SCREENSHOT_DIR") != nullptr)
            window->resize(1366, 768);
    }
    QLabel* StationFindings() {
        return window->findChild<QLabel*>(QStringLiteral("StationFindings"));
    }
};

TEST(QualityWindow, ABankVerticalWithoutVelocityIsShownAndAskedAbout) {
    SimProcess sim({"--river", DataPath("rivers/parabolic_river.json").string(), "--speed", "1000",
                    "--profiles", "4"});
    ASSERT_TRUE(sim.Started());
    QualityWalk w;
    Crew crew;
    w.window->Results().SetInstrumentMover(
        [&sim](double x) { sim.Control("move " + std::to_string(x)); });
    ASSERT_NO_FATAL_FAILURE(w.StartMeasurement(sim.Device(), QStringLiteral("90")));

    // 1.2 m from the bank, 0.34 m of water: too shallow for a regular cell.
    w.Type("1.2");
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(3));
    const StationPanelView& view = w.app->StationPanel().View();
    EXPECT_EQ(view.meanSpeed, "\u2013");
    ASSERT_FALSE(view.findings.empty());
    EXPECT_TRUE(view.findings.front().alert);
    EXPECT_NE(view.findings.front().text.find("no mean velocity"), std::string::npos)
        << view.findings.front().text;
    QLabel* shown = w.StationFindings();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->text().contains(QStringLiteral("no mean velocity")));
    // A partial section is not judged as a whole: the first vertical carries all of it so far
    // and no end edge exists yet, neither of which is a finding here.
    for (const PanelFinding& f : view.findings)
        EXPECT_EQ(f.text.find("carries"), std::string::npos) << f.text;
    // No rating entered: the share is of the measured total, and says so.
    EXPECT_EQ(view.percentLabel, "% of measured Q");
    // The cross-section marks the vertical and its tip tells the finding.
    graphs::CrossSectionView& section = w.window->Results().CrossSection();
    ASSERT_GE(section.Model().Stations().size(), 2u);
    EXPECT_TRUE(section.Model().Stations()[1].alert);
    EXPECT_FALSE(section.Model().Stations()[0].alert);
    const graphs::RectI strip = section.Model().StationRect(1, section.Layout());
    EXPECT_TRUE(section.TipAt(QPoint(strip.x + strip.w / 2, strip.y + strip.h / 2))
                    .contains(QStringLiteral("no mean velocity")));
    w.Screenshot("station-finding");

    // Enter shows the finding and asks; Enter again takes the default, No: the vertical stays
    // on screen to be repeated.
    const std::size_t before = crew.boxes.size();
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return crew.boxes.size() > before; }, 10000));
    const Crew::Box* asked = crew.Last("Quality Alert");
    ASSERT_NE(asked, nullptr);
    EXPECT_NE(asked->text.find("no mean velocity"), std::string::npos) << asked->text;
    EXPECT_EQ(asked->defaultButton, QMessageBox::No);
    QTest::qWait(200);
    EXPECT_EQ(w.app->Window().Stage(), 3);
    EXPECT_EQ(w.app->Data().StationCount(), 2);

    // Answered Yes, the vertical is accepted as it stands.
    crew.Answer(QMessageBox::Yes);
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(2, 10000));

    // A vertical in the middle has no alert: accepted without a question.
    w.Type("10");
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(3));
    EXPECT_NE(w.app->StationPanel().View().meanSpeed, "\u2013");
    const std::size_t quiet = crew.boxes.size();
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(2, 10000));
    EXPECT_EQ(crew.boxes.size(), quiet);

    // The last vertical, End Section, the end edge: the end question lists the findings.
    w.Type("15");
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(3));
    w.Key(Qt::Key_End);
    if (!w.WaitStage(4, 2000)) {  // the End key may not be bound in every build of the keys
        w.app->StationPanel().EndSection();
        ASSERT_TRUE(w.WaitStage(4, 5000));
    }
    w.Type("20");
    crew.Answer(QMessageBox::Yes);
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(6, 10000));
    const Crew::Box* ending = crew.Last("End Measurement?");
    ASSERT_NE(ending, nullptr);
    EXPECT_NE(ending->text.find("Quality findings"), std::string::npos) << ending->text;
    EXPECT_NE(ending->text.find("Vertical at 1.20 m has no mean velocity"), std::string::npos)
        << ending->text;
    // The end edge was being entered: its absence is no finding.
    EXPECT_EQ(ending->text.find("without an edge"), std::string::npos) << ending->text;

    // The final information lists every finding; choosing one selects its station.
    auto* list = w.window->findChild<QTreeWidget*>(QStringLiteral("QualityFindings"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    const auto& all = w.app->Findings();
    ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(all.size()));
    int alert_row = -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (all[static_cast<std::size_t>(i)].code == "NoVelocity" && alert_row < 0)
            alert_row = i;
    }
    ASSERT_GE(alert_row, 0);
    QTreeWidgetItem* row = list->topLevelItem(alert_row);
    EXPECT_EQ(row->text(0), QStringLiteral("Alert"));
    EXPECT_EQ(row->text(1), QStringLiteral("1.20 m"));
    EXPECT_NE(row->foreground(2).color(), list->palette().color(QPalette::Text));
    w.Screenshot("final-information-findings");
    list->setFocus();
    for (int i = 0; i < list->topLevelItemCount() && list->currentItem() != row; ++i)
        QTest::keyClick(list, list->currentItem() == nullptr ? Qt::Key_Home : Qt::Key_Down);
    ASSERT_EQ(list->currentItem(), row);
    EXPECT_EQ(w.app->Data().SelectedStation(), *all[static_cast<std::size_t>(alert_row)].station);
    EXPECT_EQ(w.app->Window().Stage(), 6);

    // Finish: the data page marks the stations with an alert on its station graphs, the first
    // of which shows the share of the measured total.
    std::set<int> alerts;
    for (const QualityFinding& f : w.app->Findings())
        if (f.station && f.level == QualityLevel::Alert)
            alerts.insert(*f.station);
    ASSERT_FALSE(alerts.empty());
    const auto marked = [&w] {
        auto* graph = w.window->findChild<graphs::GraphWindow*>(QStringLiteral("graph0"));
        std::set<int> rows;
        if (graph != nullptr)
            for (const graphs::PlotMark& m : graph->Model().Plot().marks)
                rows.insert(m.row);
        return rows;
    };
    const auto sectionAlerts = [&w] {
        std::set<int> rows;
        const auto& stations = w.window->Results().CrossSection().Model().Stations();
        for (std::size_t i = 0; i < stations.size(); ++i)
            if (stations[i].alert)
                rows.insert(static_cast<int>(i));
        return rows;
    };
    list->clearFocus();
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.app->IsConnected(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.app->Window().Page() == VisiblePage::Data; }, 5000));
    EXPECT_EQ(marked(), alerts);
    EXPECT_EQ(sectionAlerts(), alerts);
    auto* graph = w.window->findChild<graphs::GraphWindow*>(QStringLiteral("graph0"));
    ASSERT_NE(graph, nullptr);
    ASSERT_FALSE(graph->Model().Plot().left.empty());
    EXPECT_EQ(graph->Model().Plot().left[0].name, "% of measured Q");
    w.Screenshot("data-page-marks");

    // Reviewing the file later: the same findings, the same marks.
    const std::string file = w.app->WorkSession().OpenedFileName();
    ASSERT_FALSE(file.empty());
    const auto saved = w.app->Findings();
    ASSERT_EQ(w.runner->Run("OpenFile \"" + file + "\"").status, CommandStatus::Done);
    EXPECT_EQ(w.app->Findings(), saved);
    EXPECT_EQ(marked(), alerts);
    EXPECT_EQ(sectionAlerts(), alerts);

    // Its share colours: of the measured total with no rating, of the rating once one is typed
    // into the Site Information.
    QTest::mouseClick(&w.window->Tabs(), Qt::LeftButton, {}, w.window->Tabs().tabRect(2).center());
    auto* rated = w.window->findChild<QLineEdit*>(QStringLiteral("RatedDischarge"));
    ASSERT_NE(rated, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rated->isVisible(); }, 5000));
    const auto typeRated = [&](const QString& text) {
        QApplication::setActiveWindow(w.window.get());
        rated->setFocus();
        rated->selectAll();
        QTest::keyClicks(rated, text);
        QTest::keyClick(rated, Qt::Key_Return);  // Update
    };
    const graphs::CrossSectionModel& model = w.window->Results().CrossSection().Model();
    const DoubleArray* q = w.app->Data().StationColumn("DischargeTotal");
    ASSERT_NE(q, nullptr);
    const std::size_t n = static_cast<std::size_t>(w.app->Data().StationCount());
    ASSERT_EQ(model.Stations().size(), n);
    double total = 0.0;
    std::size_t most = 0;
    for (std::size_t i = 0; i < n; ++i) {
        total += q->IsValid(i) ? q->Value(i) : 0.0;
        if (q->IsValid(i) && q->Value(i) > q->Value(most))
            most = i;
    }
    ASSERT_GT(total, 0.0);
    EXPECT_FALSE(model.SharesOfRated());
    EXPECT_EQ(model.LegendTexts()[0], "% of measured Q");
    EXPECT_NEAR(model.Stations()[most].percent, q->Value(most) * 100.0 / total, 1e-6);
    EXPECT_EQ(model.ClassColor(model.Stations()[most].percent), model.AlertColor());

    // A rating ten times the measured total: every station carries less than 8 % of it.
    typeRated(QString::number(total * 10.0, 'f', 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.SharesOfRated(); }, 5000));
    EXPECT_EQ(model.LegendTexts()[0], "% of rated Q");
    const double ratedTotal = std::round(total * 10.0 * 100.0) / 100.0;
    EXPECT_NEAR(model.Stations()[most].percent, q->Value(most) * 100.0 / ratedTotal, 0.01);
    EXPECT_EQ(model.ClassColor(model.Stations()[most].percent), model.NormalColor());
    typeRated(QStringLiteral("0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.SharesOfRated(); }, 5000));
    EXPECT_EQ(model.LegendTexts()[0], "% of measured Q");
}

// Whether `widget` lies wholly inside the screen of a small field laptop, the window filling it.
::testing::AssertionResult OnScreen(const QWidget* widget, const char* name) {
    const QRect screen(0, 0, 1366, 768);
    const QRect at(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    if (widget->isVisible() && screen.contains(at))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << name << (widget->isVisible() ? "" : " (hidden)") << " at " << at.x() << "," << at.y()
           << " " << at.width() << "x" << at.height() << " in a window of "
           << widget->window()->width() << "x" << widget->window()->height();
}

// However many findings a vertical has and however long their messages run, the results page
// keeps to the screen: the tab bar and the panel's buttons stay where the crew's keys reach them.
TEST(QualityWindow, AVerticalWithManyFindingsKeepsThePageOnAFieldLaptopScreen) {
    for (const bool metric : {true, false}) {
        SCOPED_TRACE(metric ? "metric" : "English units");
        SimProcess sim({"--river", DataPath("rivers/parabolic_river.json").string(), "--speed",
                        "1000", "--profiles", "4"});
        ASSERT_TRUE(sim.Started());
        QualityWalk w;
        Crew crew;
        w.window->resize(1366, 768);
        w.app->Settings()->CreateNode("Display")->SetItem(
            "UnitSystem", Variant(std::uint8_t{metric ? std::uint8_t{1} : std::uint8_t{0}}));
        // Limits no vertical meets: every per-vertical check that can speak does.
        const CollectionPtr limits = w.app->Settings()->CreateNode("Quality");
        limits->SetItem("MinValidCells", Variant(1000.0));
        limits->SetItem("MaxDepthChangeInPercent", Variant(0.0));
        limits->SetItem("MaxFlowAngleInDegrees", Variant(0.0));
        limits->SetItem("MaxStationExtrapolatedInPercent", Variant(0.0));
        limits->SetItem("MaxHeadingSpreadInDegrees", Variant(0.0));
        limits->SetItem("MaxVelocityVariationInPercent", Variant(0.0));
        limits->SetItem("MinSpeedForChecksInMPerS", Variant(0.0));
        w.window->Results().SetInstrumentMover(
            [&sim](double x) { sim.Control("move " + std::to_string(x)); });
        ASSERT_NO_FATAL_FAILURE(w.StartMeasurement(sim.Device(), QStringLiteral("90")));
        const double f = metric ? 1.0 : 3.28084;
        ui::StationPanelWidget& panel = w.window->Results().Station();
        const auto enter = [&] {
            for (auto* b : panel.findChildren<QPushButton*>())
                if (b->text().endsWith(QStringLiteral("(Enter)")))
                    return b;
            return static_cast<QPushButton*>(nullptr);
        };
        const auto escape = [&] {
            for (auto* b : panel.findChildren<QPushButton*>())
                if (b->text().endsWith(QStringLiteral("(Escape)")))
                    return b;
            return static_cast<QPushButton*>(nullptr);
        };
        // A bank vertical without velocity, then one in mid-river far from it.
        for (const double metres : {1.2, 10.0}) {
            w.Type(QString::number(metres * f, 'f', 2));
            w.Key(Qt::Key_Return);
            ASSERT_TRUE(w.WaitStage(3));
            const StationPanelView& view = w.app->StationPanel().View();
            QApplication::processEvents();
            std::string all;
            for (const PanelFinding& finding : view.findings)
                all += finding.text + "\n";
            ASSERT_GE(view.findings.size(), metres > 5.0 ? 4u : 2u) << all;
            EXPECT_EQ(w.window->size(), QSize(1366, 768));
            EXPECT_TRUE(OnScreen(&w.window->Tabs(), "the tab bar")) << all;
            ASSERT_NE(enter(), nullptr);
            ASSERT_NE(escape(), nullptr);
            EXPECT_TRUE(OnScreen(enter(), "the Enter button")) << all;
            EXPECT_TRUE(OnScreen(escape(), "the Escape button")) << all;
            QLabel* shown = w.StationFindings();
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(OnScreen(shown, "the findings"));
            // Those the panel has no room for are counted on screen, and all are in the tip.
            auto* more = w.window->findChild<QLabel*>(QStringLiteral("StationMoreFindings"));
            ASSERT_NE(more, nullptr);
            if (view.findings.size() > 3) {
                EXPECT_TRUE(OnScreen(more, "the further findings' count"));
                EXPECT_TRUE(more->text().startsWith(
                    QStringLiteral("+%1 more").arg(view.findings.size() - 3)))
                    << more->text().toStdString();
            }
            for (const PanelFinding& finding : view.findings)
                EXPECT_TRUE(
                    shown->toolTip().contains(QString::fromStdString(finding.text).toHtmlEscaped()))
                    << finding.text;
            w.Screenshot(metric ? "many-findings-metric" : "many-findings-english");
            // Accepted as it stands (an alert asks first).
            if (std::any_of(view.findings.begin(), view.findings.end(),
                            [](const PanelFinding& finding) { return finding.alert; }))
                crew.Answer(QMessageBox::Yes);
            w.Key(Qt::Key_Return);
            ASSERT_TRUE(w.WaitStage(2, 10000));
        }
    }
}

}  // namespace
}  // namespace tarvik::test
