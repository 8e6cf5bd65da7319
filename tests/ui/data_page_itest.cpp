// The full-transect page in the real window: the summary of an opened measurement, the three
// graphs, their events and their settings kept in the program settings.
#include <QLabel>
#include <QTabBar>
#include <filesystem>

#include "graphs/view/graph_window.h"
#include "support/test_dir.h"
#include "ui/pages/data_page.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

// Opens a copy of the small seed file, so the seed itself is never written to, and clicks the
// fifth tab. It returns null when there are fewer than five tabs or when the page that shows is
// not a DataPage. A failed OpenFile is recorded but does not stop the function, so callers assert
// on the pointer before using it.
ui::DataPage* OpenAndShowDataPage(WindowFixture& f) {
    const auto path = TestPath("river.tds");
    std::filesystem::copy_file(DataPath("measurement_seeds/small.tds"), path);
    const CommandRun run = f.runner->Run("OpenFile \"" + path.string() + "\"");
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    if (f.window->Tabs().count() < 5)
        return nullptr;
    QTest::mouseClick(&f.window->Tabs(), Qt::LeftButton, {}, f.window->Tabs().tabRect(4).center());
    return qobject_cast<ui::DataPage*>(f.window->VisiblePage());
}

TEST(DataPageWindow, FullTransectShowsTheSummaryAndThreeDrawnGraphs) {
    WindowFixture f;
    ui::DataPage* page = OpenAndShowDataPage(f);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->RowLabel("NumberOfStations"), "Number of Locations");
    EXPECT_EQ(page->RowValue("NumberOfStations"), QString::number(f.app->Data().StationCount()));
    EXPECT_EQ(page->RowLabel("PercentDischarge"), "% Difference");
    EXPECT_EQ(page->RowValue("PercentDischarge"), "0.00");  // no rated discharge
    const char* lefts[3] = {"PercentDischarge", "MeanPrfSpeed", "WaterDepth"};
    for (int i = 0; i < 3; ++i) {
        graphs::GraphWindow& g = page->Graph(i);
        EXPECT_EQ(g.Model().Settings().left, lefts[i]);
        EXPECT_EQ(g.Model().Settings().bottom, "ProfileLocation");
        EXPECT_EQ(g.Model().Settings().kind, graphs::kGraphBursts);
        // Drawing happens in the event loop, so the test lets events run until the back buffer
        // exists, for at most five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !g.BackBuffer().isNull(); }, 5000));
        EXPECT_GT(g.height(), 50);
    }
    // The three graphs share the height equally.
    EXPECT_LE(std::abs(page->Graph(0).height() - page->Graph(2).height()), 1);
}

TEST(DataPageWindow, StationChangesLeaveTheGraphsAloneAndDataChangesReloadThem) {
    WindowFixture f;
    ui::DataPage* page = OpenAndShowDataPage(f);
    ASSERT_NE(page, nullptr);
    // Counted once the page is open, so the loads done while opening do not matter; only the
    // differences below do.
    const int before = page->Graph(0).ReloadCount();
    f.app->Data().Events().OnSampleDataEvent(kEventStationOrStage, 0, 0);
    EXPECT_EQ(page->Graph(0).ReloadCount(), before);
    f.app->Data().Events().OnSampleDataEvent(kEventDataSet, 0, 0);
    EXPECT_EQ(page->Graph(0).ReloadCount(), before + 1);
}

TEST(DataPageWindow, GraphSettingsAreStoredWhenTheWindowCloses) {
    WindowFixture f;
    ui::DataPage* page = OpenAndShowDataPage(f);
    ASSERT_NE(page, nullptr);
    page->Graph(1).RunMenuCommand(graphs::GraphAxis::Left, 3001);  // "None"
    EXPECT_EQ(page->Graph(1).Model().Settings().left, "None");
    // The settings outlive the window, so they are held here and read after it has been destroyed.
    const CollectionPtr settings = f.app->Settings();
    // Attach takes a plain pointer, so it is cleared before the window goes; Desktop's destructor
    // keeps the same order.
    f.qt_ui.Attach(nullptr);
    f.window.reset();
    const CollectionPtr node =
        settings->Node("Views")->Node("Data")->Node("Graphs")->Node("TimeSeries");
    // Child nodes are named by graph index. Each default given to Read differs from the value
    // expected, so an entry that was never stored fails the test. Graph 1 keeps the menu choice
    // while graph 0 keeps its initial parameter.
    EXPECT_EQ(node->Node("1")->Read<std::string>("LeftParam", ""), "None");
    EXPECT_EQ(node->Node("0")->Read<std::string>("LeftParam", ""), "PercentDischarge");
    EXPECT_EQ(node->Node("2")->Read<int>("LegendPosition", 0), 4);
    EXPECT_EQ(node->Node("2")->Read<std::uint32_t>("GridColor", 0), 0xFFD3D3D3U);
}

// Texts the crew typed are shown as typed: markup in a site name is neither bold nor an image.
TEST(DataPageWindow, TheSummaryShowsMeasurementTextsAsPlainText) {
    WindowFixture f;
    ui::DataPage* page = OpenAndShowDataPage(f);
    ASSERT_NE(page, nullptr);
    const std::string typed = "<b>Demo</b> Creek <img src='x.png'>";
    f.app->System().SetSettingsValue("SiteInformation", "SiteName", Variant(typed));
    f.app->System().SetSettingsValue("SiteInformation", "MeasurementParty",
                                     Variant(std::string("<i>A</i> &amp; B")));
    page->Refresh();
    for (const char* key : {"SiteName", "MeasurementParty"}) {
        auto* value = page->findChild<QLabel*>(QString::fromLatin1(key));
        ASSERT_NE(value, nullptr) << key;
        // Laid out as rich text, the markup would take no room.
        EXPECT_GE(value->sizeHint().width(), value->fontMetrics().horizontalAdvance(value->text()))
            << key;
    }
    EXPECT_EQ(page->RowValue("SiteName").toStdString(), typed);
    EXPECT_EQ(page->RowValue("MeasurementParty").toStdString(), "<i>A</i> &amp; B");
}

}  // namespace
}  // namespace tarvik::test
