#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <filesystem>
#include <optional>

#include "graphs/view/graph_window.h"
#include "support/small_volume.h"
#include "support/test_dir.h"
#include "ui/frame/first_paint_probe.h"
#include "ui/pages/data_page.h"
#include "ui/support/window_fixture.h"
#include "ui/web/html_page.h"
#include "ui/window/page.h"

namespace tarvik::test {
namespace {

TEST(MainWindow, StartsOnTheStartPageWithThePlainTitle) {
    WindowFixture f;
    EXPECT_EQ(f.TabLabels(), std::vector<std::string>{"Start"});
    EXPECT_EQ(f.window->windowTitle().toStdString(), "Corrantis: Tarvik-Measurement");
    EXPECT_EQ(f.window->VisiblePage(), &f.window->Html());
    EXPECT_TRUE(f.window->Html().Address().endsWith("/Views/Start.htm"));
}

// A site or file name with markup in it is shown as typed, never rendered.
TEST(MainWindow, MessageBoxesShowMarkupAsText) {
    WindowFixture f;
    MessageBoxAnswer answer(QMessageBox::Ok);
    f.qt_ui.MessageBox("Unable to open file: <b>x</b><img src=a>.tds", "Tarvik", MessageButtons::Ok,
                       MessageIcon::Error);
    ASSERT_TRUE(answer.seen);
    EXPECT_TRUE(answer.plainText);
    EXPECT_EQ(answer.text, "Unable to open file: <b>x</b><img src=a>.tds");
}

TEST(MainWindow, AnOpenedFileNamesTheTitleAndTheFifthTabShowsTheDataPage) {
    WindowFixture f;
    const auto path = CopyOfSmallMeasurement();
    const CommandRun run = f.runner->Run("OpenFile \"" + path.string() + "\"");
    ASSERT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_EQ(f.window->windowTitle().toStdString(),
              "Corrantis: Tarvik-Measurement [" + path.string() + "]");
    // Not connected: no "Review" tab, and the fifth tab is the data page.
    const std::vector<std::string> labels = f.TabLabels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Review"), 0);
    // An assertion and not an expectation, since labels[4] would otherwise read past the end.
    ASSERT_GE(f.window->Tabs().count(), 5);
    EXPECT_EQ(labels[4], "Full Transect");

    // Goes back to the first tab before choosing the fifth, so both page changes are seen in the
    // window and in the application's own record of the page.
    QTest::mouseClick(&f.window->Tabs(), Qt::LeftButton, {}, f.window->Tabs().tabRect(0).center());
    EXPECT_EQ(f.window->VisiblePage(), &f.window->Html());
    EXPECT_EQ(f.app->Window().Page(), VisiblePage::Html);
    QTest::mouseClick(&f.window->Tabs(), Qt::LeftButton, {}, f.window->Tabs().tabRect(4).center());
    EXPECT_EQ(f.app->Window().Page(), VisiblePage::Data);
    EXPECT_NE(f.window->VisiblePage(), &f.window->Html());
    EXPECT_EQ(f.window->Tabs().currentIndex(), 4);
}

// The start-up probe reports the page the window settled on, once that page has its content:
// the Start page after its load, the data page of an opened file with its graphs drawn.
TEST(MainWindow, TheFirstPaintProbeWaitsForThePageItsContentAndAPaint) {
    struct Case {
        bool open;
        std::string page;
    };
    for (const Case& c : {Case{false, "Start.htm"}, Case{true, "data page"}}) {
        SCOPED_TRACE(c.page);
        WindowFixture f;
        if (c.open) {
            const auto path = CopyOfSmallMeasurement();
            ASSERT_EQ(f.runner->Run("OpenFile \"" + path.string() + "\"").status,
                      CommandStatus::Done);
        }
        std::optional<std::string> reported;
        bool loaded = false;
        int graph_draws = 0;
        ui::FirstPaintProbe probe(*f.window, [&](const std::string& page) {
            reported = page;
            loaded = f.window->Html().Loaded();
            if (auto* data = qobject_cast<ui::DataPage*>(f.window->VisiblePage()))
                graph_draws = data->Graph(0).DrawCount();
        });
        probe.Arm();
        probe.Arm();
        EXPECT_FALSE(reported) << "reported before the loop painted anything";
        QTRY_VERIFY_WITH_TIMEOUT(reported.has_value(), 60000);
        EXPECT_EQ(*reported, c.page);
        if (c.open)
            EXPECT_GT(graph_draws, 0);
        else
            EXPECT_TRUE(loaded);
    }
}

TEST(MainWindow, ClosingWithUnsavedChangesAndAnsweringNoLeavesTheFileAsItWas) {
    WindowFixture f;
    const auto path = CopyOfSmallMeasurement();
    ASSERT_EQ(f.runner->Run("OpenFile \"" + path.string() + "\"").status, CommandStatus::Done);
    const std::string before = ReadFileBytes(path);
    // Marks the data as changed without altering it, which is enough to make closing ask about
    // saving.
    f.app->Data().SetChanged(true);

    MessageBoxAnswer no(QMessageBox::No);
    f.window->close();
    EXPECT_TRUE(no.seen);
    EXPECT_EQ(no.caption, "Save changes?");
    EXPECT_EQ(no.text, "Do you want to save the changes you made to " + path.string() + "?");
    EXPECT_FALSE(f.window->isVisible());
    // Comparing all bytes shows that answering No wrote nothing new to the file.
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST(MainWindow, ClosingWithUnsavedChangesAndAnsweringYesSavesThem) {
    WindowFixture f;
    const auto path = CopyOfSmallMeasurement();
    ASSERT_EQ(f.runner->Run("OpenFile \"" + path.string() + "\"").status, CommandStatus::Done);
    // Taken after opening, so that only the save on closing can move it.
    const auto written = std::filesystem::last_write_time(path);
    f.app->Data().SetChanged(true);

    MessageBoxAnswer yes(QMessageBox::Yes);
    f.window->close();
    EXPECT_TRUE(yes.seen);
    // The data itself was not altered, so the write time is what tells that the file was written
    // again.
    EXPECT_NE(std::filesystem::last_write_time(path), written);
    EXPECT_FALSE(f.app->Data().Changed());
}

// A file on a card that has gone read-only: the close asks, the save fails and says why, and the
// window stays open with the line that says the measurement is not saved.
TEST(MainWindow, ASaveThatFailsAtCloseKeepsTheWindowAndSaysItIsNotSaved) {
    SmallVolume card(TestPath("card"), 1 << 20);
    if (!card.Mounted())
        GTEST_SKIP() << "no file system of its own can be mounted here (needs root)";
    const auto path = card.Folder() / "river.tds";
    std::filesystem::copy_file(DataPath("measurement_seeds/small.tds"), path);
    WindowFixture f;
    ASSERT_EQ(f.runner->Run("OpenFile \"" + path.string() + "\"").status, CommandStatus::Done);
    ASSERT_TRUE(card.SetReadOnly(true));
    f.app->Data().SetChanged(true);
    EXPECT_FALSE(f.window->UnsavedNotice().isVisible());

    Operator crew;
    f.window->close();
    ASSERT_GE(crew.questions.size(), 2u);
    EXPECT_EQ(crew.questions[0],
              "Do you want to save the changes you made to " + path.string() + "?");
    EXPECT_NE(crew.questions[1].find("\nRead-only file system"), std::string::npos)
        << crew.questions[1];
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_TRUE(f.app->Data().Changed());
    EXPECT_TRUE(f.window->UnsavedNotice().isVisible());
    EXPECT_TRUE(f.window->UnsavedNotice().text().contains(QStringLiteral("Read-only file system")));

    // Saved elsewhere, the line goes and the close goes ahead.
    const auto elsewhere = TestPath("elsewhere.tds");
    ASSERT_EQ(f.runner->Run("SaveFileAs \"" + elsewhere.string() + "\"").status,
              CommandStatus::Done);
    EXPECT_FALSE(f.window->UnsavedNotice().isVisible());
    f.window->close();
    EXPECT_FALSE(f.window->isVisible());
}

TEST(MainWindow, AnUnknownCommandIsToldAndTheWindowGoesOn) {
    WindowFixture f;
    MessageBoxAnswer ok(QMessageBox::Ok);
    const CommandRun run = f.runner->Run("NoSuchCommand 1 2");
    EXPECT_EQ(run.status, CommandStatus::InvalidCommand);
    EXPECT_TRUE(ok.seen);
    // The message names only the command word, without its arguments 1 and 2.
    EXPECT_EQ(ok.text, "Invalid command:NoSuchCommand");
    EXPECT_TRUE(f.window->isVisible());
    // The same runner must still carry out a valid command after the failed one.
    EXPECT_EQ(f.runner->Run("ShowStartPage").status, CommandStatus::Done);
}

TEST(MainWindow, TheCollectionTimerIsARealTimerThatTheModelStarts) {
    WindowFixture f;
    EXPECT_FALSE(f.window->TimerRunning());
    f.app->Window().StartCollectionTimer();
    // The model's start call must reach the window's timer, and both sides must agree that it is
    // running.
    EXPECT_TRUE(f.window->TimerRunning());
    EXPECT_TRUE(f.app->Window().TimerRunning());
    f.app->Window().StopCollectionTimer();
    EXPECT_FALSE(f.window->TimerRunning());
}

}  // namespace
}  // namespace tarvik::test
