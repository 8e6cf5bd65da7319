// The keys a crew uses in the window, pressed on the real window against the instrument
// simulator: End, the tab bar, Ctrl+Q during a measurement, Connect while a file is reviewed, and
// the key that closes a message box.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "support/sim_process.h"
#include "ui/pages/results_page.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

// Presses `key` on the next message box, as the operator does, and keeps what the box asked
// and which button it offered as the default.
class KeyOnNextBox : public QObject {
  public:
    explicit KeyOnNextBox(Qt::Key key) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            timer_.stop();
            seen = true;
            text = box->text().toStdString();
            caption = box->windowTitle().toStdString();
            default_no = box->defaultButton() == box->button(QMessageBox::No);
            QWidget* focus = QApplication::focusWidget();
            // Only the press: the box closes on it and the release goes where the operator's
            // finger lifts, the window below.
            QTest::keyPress(focus != nullptr && focus->window() == box ? focus : box, key);
        });
        timer_.start();
    }
    bool seen = false;
    bool default_no = false;
    std::string text;
    std::string caption;

  private:
    QTimer timer_;
};

struct Desk : WindowFixture {
    // Connected to the simulator, at the start edge (stage 1), by keys.
    void StartMeasurement(const SimProcess& sim) {
        UsePort(sim.Device());
        Operator crew;  // the connection dialog
        window->activateWindow();
        Key(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->IsConnected(); }, 20000));
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitStage(0, 5000));
        auto* azimuth = window->findChild<QLineEdit*>(QStringLiteral("TransectAzimuth"));
        ASSERT_NE(azimuth, nullptr);
        azimuth->setFocus();
        Type("90");
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitStage(1, 5000));
    }
    // On to the results of one vertical (stage 3), by keys.
    void MeasureOneVertical(const SimProcess& sim) {
        ASSERT_NO_FATAL_FAILURE(StartMeasurement(sim));
        Type("0");
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitStage(2, 5000));
        Type("5");
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitStage(3));
    }
};

TEST(WindowKeys, EndEndsTheSectionAndCtrlQAsksWithNoAsTheAnswerEnterGives) {
    SimProcess sim({"--speed", "1000", "--profiles", "2"});
    ASSERT_TRUE(sim.Started());
    Desk d;
    ASSERT_NO_FATAL_FAILURE(d.MeasureOneVertical(sim));
    const int stations = d.app->Data().StationCount();

    {
        // Enter on the question answers No; that Enter must not go on to accept the station.
        KeyOnNextBox enter(Qt::Key_Return);
        d.Key(Qt::Key_Q, Qt::ControlModifier);
        ASSERT_TRUE(enter.seen);
        EXPECT_EQ(enter.caption, "Cancel Measurement");
        EXPECT_EQ(enter.text, "Are you sure you want to cancel data collection?");
        EXPECT_TRUE(enter.default_no);
        // The release of that Enter, and the repeats of a key held down, reach the window.
        QApplication::setActiveWindow(d.window.get());
        QWidget* focus = d.window->focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(focus, &repeat);
        QTest::keyRelease(focus, Qt::Key_Return);
    }
    EXPECT_TRUE(d.window->isVisible());
    EXPECT_TRUE(d.app->IsConnected());
    EXPECT_EQ(d.app->Window().Stage(), 3);
    EXPECT_EQ(d.app->Data().StationCount(), stations);

    // End, with the focus in the location as the panel leaves it.
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    {
        // A vertical with a quality alert asks first, as Accept does; the crew goes on.
        MessageBoxAnswer alert(QMessageBox::Yes, 3000);
        d.Key(Qt::Key_End);
        ASSERT_TRUE(d.WaitStage(4, 5000));
    }
    // A key pressed anew after the box is the crew's own: Escape goes back to the results.
    d.Key(Qt::Key_Escape);
    ASSERT_TRUE(d.WaitStage(3, 5000));

    // The data page has no tab during a measurement: none is selected while it shows, Space on
    // the bar changes nothing, an arrow selects a tab and shows its page.
    d.Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(d.app->Window().Page(), VisiblePage::Data);
    QTabBar& tabs = d.window->Tabs();
    EXPECT_FALSE(d.window->TabSelected());
    EXPECT_FALSE(tabs.isTabVisible(tabs.currentIndex()));
    EXPECT_EQ(d.app->Window().CurrentTab(), -1);
    tabs.setFocus();
    QTest::keyClick(&tabs, Qt::Key_Space);
    EXPECT_EQ(d.app->Window().Page(), VisiblePage::Data);
    QTest::keyClick(&tabs, Qt::Key_Left);
    ASSERT_TRUE(d.window->TabSelected());
    EXPECT_NE(d.app->Window().Page(), VisiblePage::Data);
    EXPECT_TRUE(d.app->Window().TabShowsPage(tabs.currentIndex()));
    // By command, the tab of the page shown is selected again.
    d.Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(d.window->TabSelected());
    ASSERT_EQ(d.runner->Run("ShowResultsPage 3").status, CommandStatus::Done);
    EXPECT_EQ(tabs.tabText(tabs.currentIndex()), QStringLiteral("Stations"));
    EXPECT_EQ(d.app->Window().Stage(), 3);

    // Yes ends the program.
    MessageBoxAnswer yes(QMessageBox::Yes);
    d.Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(yes.seen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.window->isVisible(); }, 5000));
}

// At the final information panel the bar has grown a Review tab, the last before the hidden
// one that stands for the data page: an arrow from the data page must not step onto it, which
// would take the measurement back to the end edge. Either arrow returns to the stage it is at.
TEST(WindowKeys, ArrowsFromTheDataPageReturnToTheStageAndNeverReachReview) {
    SimProcess sim({"--speed", "1000", "--profiles", "2"});
    ASSERT_TRUE(sim.Started());
    Desk d;
    ASSERT_NO_FATAL_FAILURE(d.MeasureOneVertical(sim));
    {
        MessageBoxAnswer alert(QMessageBox::Yes, 3000);
        d.Key(Qt::Key_End);
        ASSERT_TRUE(d.WaitStage(4, 5000));
    }
    auto* location = d.window->findChild<QLineEdit*>(QStringLiteral("c1065"));
    ASSERT_NE(location, nullptr);
    location->selectAll();
    QTest::keyClicks(location, QStringLiteral("10"));
    {
        MessageBoxAnswer yes(QMessageBox::Yes, 3000);
        d.Key(Qt::Key_Return);
        ASSERT_TRUE(d.WaitStage(6));
    }
    const int stations = d.app->Data().StationCount();
    QTabBar& tabs = d.window->Tabs();
    for (const Qt::Key arrow : {Qt::Key_Left, Qt::Key_Right}) {
        SCOPED_TRACE(arrow == Qt::Key_Left ? "Left" : "Right");
        d.Key(Qt::Key_D, Qt::ControlModifier);
        ASSERT_EQ(d.app->Window().Page(), VisiblePage::Data);
        ASSERT_FALSE(d.window->TabSelected());
        ASSERT_EQ(tabs.tabText(tabs.count() - 2), QStringLiteral("Review"));
        tabs.setFocus();
        QTest::keyClick(&tabs, arrow);
        EXPECT_EQ(d.app->Window().Stage(), 6);
        EXPECT_EQ(d.app->Window().Page(), VisiblePage::Results);
        ASSERT_TRUE(d.window->TabSelected());
        EXPECT_EQ(tabs.tabText(tabs.currentIndex()), QStringLiteral("Site Information"));
        EXPECT_TRUE(tabs.hasFocus());
    }
    EXPECT_EQ(d.app->Data().StationCount(), stations);
    // A click on Review is the crew's own choice and shows the end edge as before.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(tabs.count() - 1).center());
    EXPECT_EQ(d.app->Window().Stage(), 4);
}

// A location typed at the start edge and not yet applied outlives a look at the data page,
// whichever way the crew comes back, and is the one collected.
TEST(WindowKeys, ATypedLocationSurvivesAVisitToTheDataPage) {
    SimProcess sim({"--speed", "1000", "--profiles", "2"});
    ASSERT_TRUE(sim.Started());
    Desk d;
    ASSERT_NO_FATAL_FAILURE(d.StartMeasurement(sim));
    auto* location = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(location, nullptr);
    d.Type("2.5");
    QTabBar& tabs = d.window->Tabs();
    const auto stations_tab = [&] {
        for (int i = 0; i < tabs.count(); ++i) {
            if (tabs.tabText(i) == QStringLiteral("Stations"))
                return i;
        }
        return -1;
    }();
    ASSERT_GE(stations_tab, 0);
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"arrow on the bar",
         [&] {
             tabs.setFocus();
             QTest::keyClick(&tabs, Qt::Key_Left);
         }},
        {"click on the tab",
         [&] {
             QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(stations_tab).center());
         }},
        {"command",
         [&] { ASSERT_EQ(d.runner->Run("ShowResultsPage").status, CommandStatus::Done); }},
    };
    for (const auto& [name, back] : ways) {
        SCOPED_TRACE(name);
        d.Key(Qt::Key_D, Qt::ControlModifier);
        ASSERT_EQ(d.app->Window().Page(), VisiblePage::Data);
        back();
        ASSERT_EQ(d.app->Window().Page(), VisiblePage::Results);
        EXPECT_EQ(d.app->Window().Stage(), 1);
        EXPECT_EQ(location->text(), QStringLiteral("2.5"));
        EXPECT_DOUBLE_EQ(d.app->StationPanel().Inputs().location, 2.5);
    }
    location->setFocus();
    d.Key(Qt::Key_Return);
    ASSERT_TRUE(d.WaitStage(2, 5000));
    ASSERT_EQ(d.app->Data().StationCount(), 1);
    EXPECT_DOUBLE_EQ(d.app->Data().Stations()[0].location, 2.5);
}

// Where the section cannot end, End is the field's own key: the cursor goes to the end of the
// text and nothing else changes.
TEST(WindowKeys, EndInAFieldWhereTheSectionCannotEndMovesTheCursor) {
    SimProcess sim({"--speed", "1000", "--profiles", "2"});
    ASSERT_TRUE(sim.Started());
    Desk d;
    ASSERT_NO_FATAL_FAILURE(d.StartMeasurement(sim));
    auto end_in_field = [&](int stage) {
        SCOPED_TRACE(stage);
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        d.Type("12.5");
        edit->setCursorPosition(1);
        const int stations = d.app->Data().StationCount();
        d.Key(Qt::Key_End);
        EXPECT_EQ(edit->cursorPosition(), 4);
        EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(d.app->Window().Stage(), stage);
        EXPECT_EQ(d.app->Data().StationCount(), stations);
    };
    end_in_field(1);

    d.Type("0");
    d.Key(Qt::Key_Return);
    ASSERT_TRUE(d.WaitStage(2, 5000));
    d.Type("5");
    d.Key(Qt::Key_Return);
    ASSERT_TRUE(d.WaitStage(3));
    {
        MessageBoxAnswer alert(QMessageBox::Yes, 3000);
        d.Key(Qt::Key_End);
        ASSERT_TRUE(d.WaitStage(4, 5000));
    }
    // The box has closed; the window is the crew's again, the focus in the end edge's location.
    QApplication::setActiveWindow(d.window.get());
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 5000));
    end_in_field(4);
}

TEST(WindowKeys, TheArrowKeysOnTheTabBarShowEachTabsPageAndKeepTheFocusOnTheBar) {
    WindowFixture f;
    const auto path = CopyOfSmallMeasurement();
    ASSERT_EQ(f.runner->Run("OpenFile \"" + path.string() + "\"").status, CommandStatus::Done);
    QTabBar& tabs = f.window->Tabs();
    ASSERT_EQ(tabs.currentIndex(), 4);  // "Full Transect", the data page
    tabs.setFocus();

    QTest::keyClick(&tabs, Qt::Key_Left);
    EXPECT_EQ(tabs.currentIndex(), 3);
    EXPECT_EQ(f.app->Window().Page(), VisiblePage::Results);
    EXPECT_NE(f.app->Window().Stage(), 0);
    EXPECT_TRUE(tabs.hasFocus());

    QTest::keyClick(&tabs, Qt::Key_Left);
    EXPECT_EQ(f.app->Window().Page(), VisiblePage::Results);
    EXPECT_EQ(f.app->Window().Stage(), 0);
    QTest::keyClick(&tabs, Qt::Key_Left);
    EXPECT_EQ(f.app->Window().HtmlPage(), "Connection.htm");
    EXPECT_EQ(f.app->Window().Page(), VisiblePage::Html);
    EXPECT_TRUE(tabs.hasFocus());

    // A command shows a page: the tab standing for it is selected.
    QTest::keyClick(f.window.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(f.app->Window().Page(), VisiblePage::Data);
    EXPECT_EQ(tabs.currentIndex(), 4);
    EXPECT_EQ(f.app->Window().CurrentTab(), 4);
    ASSERT_EQ(f.runner->Run("ShowResultsPage 3").status, CommandStatus::Done);
    EXPECT_EQ(tabs.tabText(tabs.currentIndex()), QStringLiteral("Stations"));
    ASSERT_EQ(f.runner->Run("ShowResultsPage 0").status, CommandStatus::Done);
    EXPECT_EQ(tabs.tabText(tabs.currentIndex()), QStringLiteral("Site Information"));
}

TEST(WindowKeys, ConnectWhileReviewingAsksAndEnterKeepsTheFileOpen) {
    WindowFixture f;
    const auto path = CopyOfSmallMeasurement();
    ASSERT_EQ(f.runner->Run("OpenFile \"" + path.string() + "\"").status, CommandStatus::Done);
    KeyOnNextBox enter(Qt::Key_Return);
    const CommandRun run = f.runner->Run("Connect");
    ASSERT_TRUE(enter.seen);
    EXPECT_EQ(enter.caption, "Connect");
    EXPECT_NE(enter.text.find(path.string()), std::string::npos) << enter.text;
    EXPECT_TRUE(enter.default_no);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(f.app->WorkSession().OpenedFileName(), path.string());
    EXPECT_TRUE(f.app->IsDataFileLoaded());
}

TEST(WindowKeys, SiteInformationTabsDownEachColumnAndEveryLabelHasAnAccessKey) {
    WindowFixture f;
    const auto path = CopyOfSmallMeasurement();
    ASSERT_EQ(f.runner->Run("OpenFile \"" + path.string() + "\"").status, CommandStatus::Done);
    ASSERT_EQ(f.runner->Run("ShowResultsPage 0").status, CommandStatus::Done);
    auto field = [&](const char* name) {
        auto* w = f.window->Results().findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    };
    QWidget* site = field("SiteName");
    QApplication::setActiveWindow(f.window.get());
    site->setFocus();
    QApplication::processEvents();
    std::vector<std::string> order;
    for (int i = 0; i < 9; ++i) {
        order.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"SiteName", "SiteNumber", "SiteLocation",
                                        "MeasurementWeather", "SiteComments", "MeasurementParty",
                                        "MeasurementBoat", "MeasurementNumber", "StartEdge"}));

    // Alt and the underlined letter reach the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), field("TransectAzimuth"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), field("MeasurementWeather"));
    // Every label of an enabled field carries one, and no letter twice.
    std::set<QChar> keys;
    for (QLabel* label : f.window->Results().findChildren<QLabel*>()) {
        if (label->buddy() == nullptr || !label->buddy()->isEnabled() || !label->isVisible())
            continue;
        const QString text = label->text();
        const qsizetype amp = text.indexOf('&');
        ASSERT_GE(amp, 0) << text.toStdString();
        EXPECT_TRUE(keys.insert(text.at(amp + 1).toLower()).second) << text.toStdString();
    }
    EXPECT_GE(keys.size(), 9u);
}

}  // namespace
}  // namespace tarvik::test
