// Station entry through the real window, by keyboard against the instrument simulator: a
// location typed over the proposal replaces it, one outside the section asks first, Discard puts
// the stored values back on screen, feet come back as typed, the number tip says what happens
// and goes with its page, and STOP keeps a station that completed behind its question.
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <cstdlib>
#include <deque>

#include "app/number_entry.h"
#include "file/work_session.h"
#include "support/sim_process.h"
#include "support/test_dir.h"
#include "ui/pages/results_page.h"
#include "ui/panels/information_panel_widget.h"
#include "ui/panels/number_tip.h"
#include "ui/panels/station_panel_widget.h"
#include "ui/panels/tip_window.h"
#include "ui/support/crew.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

struct EntryWindow : WindowFixture {
    // Keys typed into the focused input as they come: no selecting first, as a crew types.
    void Type(const QString& text) {
        QLineEdit* edit = FocusedInput();
        ASSERT_NE(edit, nullptr) << "no input has the focus to type " << text.toStdString();
        QTest::keyClicks(edit, text);
    }
    QLineEdit* Location() { return window->findChild<QLineEdit*>(QStringLiteral("c1065")); }
    QLineEdit* Input(const char* name) {
        return window->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    void Click(const QString& text) {
        QPushButton* b = Button(text);
        ASSERT_NE(b, nullptr) << text.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void ClickTab(int index) {
        QTest::mouseClick(&window->Tabs(), Qt::LeftButton, {},
                          window->Tabs().tabRect(index).center());
    }
    // A vertical typed over the proposal, collected and accepted: back at stage 2.
    void Vertical(const QString& location) {
        Type(location);
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitStage(3)) << location.toStdString();
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitStage(2, 10000));
    }
    double StoredLocation(int station) {
        return app->Data().Stations()[static_cast<std::size_t>(station)].location;
    }
};

SimProcess FastSimulator() {
    return SimProcess({"--speed", "1000", "--profiles", "3"});
}

TEST(StationEntryWindow, ATypedLocationReplacesTheProposalAndOneOutsideTheSectionAsks) {
    SimProcess sim = FastSimulator();
    ASSERT_TRUE(sim.Started());
    EntryWindow w;
    w.window->resize(1366, 768);
    Crew crew;
    w.window->Results().SetInstrumentMover(
        [&sim](double x) { sim.Control("move " + std::to_string(x)); });
    ASSERT_NO_FATAL_FAILURE(w.StartMeasurement(sim.Device(), QStringLiteral("90")));

    ASSERT_NO_FATAL_FAILURE(w.Vertical(QStringLiteral("4")));
    // The proposal (8) is selected: "6" typed over it is 6, not 86.
    EXPECT_EQ(w.Location()->text(), QStringLiteral("8"));
    EXPECT_EQ(w.Location()->selectedText(), QStringLiteral("8"));
    ASSERT_NO_FATAL_FAILURE(w.Vertical(QStringLiteral("6")));
    EXPECT_EQ(w.StoredLocation(2), 6.0);

    // Browsing: each station's location is selected as it is shown.
    w.Click(QStringLiteral(" < Previous"));
    ASSERT_EQ(w.app->Data().SelectedStation(), 2);
    EXPECT_EQ(w.FocusedInput(), w.Location());
    EXPECT_EQ(w.Location()->selectedText(), QStringLiteral("6"));
    w.Click(QStringLiteral("Next > "));
    ASSERT_EQ(w.app->Data().SelectedStation(), 3);
    EXPECT_EQ(w.FocusedInput(), w.Location());
    EXPECT_EQ(w.Location()->selectedText(), QStringLiteral("8"));
    ASSERT_NO_FATAL_FAILURE(w.Vertical(QStringLiteral("8")));

    // "10" typed after a "1" slip: the question names both places and Enter (its default, No)
    // leaves the station uncollected with the value ready to be typed over.
    w.Type(QStringLiteral("108"));
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return crew.Last("Location outside the section?"); }, 5000));
    const Crew::Box* asked = crew.Last("Location outside the section?");
    EXPECT_EQ(asked->text,
              "The location 108 m lies 100 m from the previous location at 8 m, more than 4 "
              "times the widest spacing so far (2 m).\n\nUse 108 m as the location?");
    EXPECT_EQ(asked->defaultButton, QMessageBox::No);
    QTest::qWait(200);
    EXPECT_EQ(w.app->Window().Stage(), 2);
    EXPECT_EQ(w.app->Data().StationCount(), 4);
    EXPECT_EQ(w.FocusedInput(), w.Location());
    EXPECT_EQ(w.Location()->selectedText(), QStringLiteral("108"));
    ASSERT_NO_FATAL_FAILURE(w.Vertical(QStringLiteral("10")));
    EXPECT_EQ(w.StoredLocation(4), 10.0);

    // Behind the previous vertical, answered Yes: the crew meant it.
    crew.Answer(QMessageBox::Yes);
    w.Type(QStringLiteral("9"));
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(3));
    EXPECT_NE(crew.Last("Location outside the section?")->text.find("lies behind the previous"),
              std::string::npos);
    EXPECT_EQ(crew.boxes.size(), 2u);  // no other question on the way
}

TEST(StationEntryWindow, AnAzimuthNeverEnteredAsksAtTheFirstVertical) {
    SimProcess sim = FastSimulator();
    ASSERT_TRUE(sim.Started());
    EntryWindow w;
    Crew crew;
    ASSERT_NO_FATAL_FAILURE(w.StartMeasurement(sim.Device(), QString()));
    EXPECT_TRUE(crew.boxes.empty());  // the start edge collects nothing
    w.Type(QStringLiteral("4"));
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return crew.Last("Azimuth not entered?"); }, 5000));
    EXPECT_EQ(crew.Last("Azimuth not entered?")->defaultButton, QMessageBox::No);
    QTest::qWait(200);
    EXPECT_EQ(w.app->Window().Stage(), 2);
    EXPECT_EQ(w.app->Data().StationCount(), 1);
    // The transducer depth is the instrument's, not 0.
    EXPECT_EQ(w.Input("c1134")->text(), QStringLiteral("0.05"));
}

// Feet on screen, metres in the file: what was typed comes back as typed.
TEST(StationEntryWindow, FeetAreShownAtTheirPrecisionAndComeBackAsTyped) {
    SimProcess sim = FastSimulator();
    ASSERT_TRUE(sim.Started());
    EntryWindow w;
    w.window->resize(1366, 768);
    Crew crew;
    w.app->Settings()->CreateNode("Display")->SetItem("UnitSystem", Variant(std::uint8_t{0}));
    w.window->Results().SetInstrumentMover(
        [&sim](double ft) { sim.Control("move " + std::to_string(ft / 3.28084)); });
    ASSERT_NO_FATAL_FAILURE(w.StartMeasurement(sim.Device(), QStringLiteral("90")));
    EXPECT_EQ(w.Input("c1134")->text(), QStringLiteral("0.164"));  // 5 cm

    QLineEdit* transducer = w.Input("c1134");
    transducer->setFocus();
    transducer->selectAll();
    QTest::keyClicks(transducer, QStringLiteral("1.6"));
    w.Location()->setFocus();
    w.Location()->selectAll();
    ASSERT_NO_FATAL_FAILURE(w.Vertical(QStringLiteral("20")));
    EXPECT_DOUBLE_EQ(w.StoredLocation(1), 20.0 / 3.28084);
    EXPECT_DOUBLE_EQ(w.app->Data().Inputs().sensorDepth, 1.6 / 3.28084);
    // The next station carries the transducer depth on, shown as typed.
    EXPECT_EQ(transducer->text(), QStringLiteral("1.6"));
    ASSERT_NO_FATAL_FAILURE(w.Vertical(QStringLiteral("30")));
    w.Click(QStringLiteral(" < Previous"));
    w.Click(QStringLiteral(" < Previous"));
    ASSERT_EQ(w.app->Data().SelectedStation(), 1);
    EXPECT_EQ(w.Location()->text(), QStringLiteral("20"));
    EXPECT_EQ(transducer->text(), QStringLiteral("1.6"));
    w.Screenshot("station-panel-feet");
}

TEST(StationEntryWindow, StopKeepsAStationThatCompletedBehindTheQuestion) {
    SimProcess sim({"--speed", "20", "--profiles", "3"});
    ASSERT_TRUE(sim.Started());
    EntryWindow w;
    Crew crew;
    w.window->Results().SetInstrumentMover(
        [&sim](double x) { sim.Control("move " + std::to_string(x)); });
    ASSERT_NO_FATAL_FAILURE(w.StartMeasurement(sim.Device(), QStringLiteral("90")));
    w.Type(QStringLiteral("4"));
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(5, 5000));
    // The question stays open until the station has all its profiles; then Yes.
    crew.HoldUntil([&] { return w.app->Window().Stage() == 3; });
    crew.Answer(QMessageBox::Yes);
    w.Click(QStringLiteral("STOP"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return crew.Last("Stop data collection?"); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return crew.boxes.size() >= 2; }, 5000));
    EXPECT_EQ(crew.boxes[0].text, "Lose all data for this station?");
    EXPECT_EQ(crew.boxes[1].text,
              "The location completed while the question was open. It is kept: accept it, or "
              "repeat it.");
    EXPECT_EQ(w.app->Window().Stage(), 3);
    ASSERT_EQ(w.app->Data().StationCount(), 2);
    EXPECT_EQ(w.StoredLocation(1), 4.0);
    // Accepted, it is in the file.
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(2, 10000))
        << crew.boxes.back().caption << ": " << crew.boxes.back().text;
    WorkSession saved;
    ASSERT_TRUE(saved.OpenFile(w.app->WorkSession().RecordingFileName().value_or("")));
    EXPECT_EQ(saved.Data().StationCount(), 2);
}

// Reviewing a file: Discard puts the stored values and the buttons back on screen, so the next
// Update or Save stores what is shown; the number tip says what happens and goes with its page.
TEST(StationEntryWindow, DiscardShowsTheStoredValuesAndAFollowingSaveStoresWhatIsShown) {
    SimProcess sim = FastSimulator();
    ASSERT_TRUE(sim.Started());
    EntryWindow w;
    Crew crew;
    w.window->Results().SetInstrumentMover(
        [&sim](double x) { sim.Control("move " + std::to_string(x)); });
    // A short measurement, finished: the window then reviews its file.
    ASSERT_NO_FATAL_FAILURE(w.StartMeasurement(sim.Device(), QStringLiteral("90")));
    ASSERT_NO_FATAL_FAILURE(w.Vertical(QStringLiteral("5")));
    w.Type(QStringLiteral("10"));
    w.Key(Qt::Key_Return);
    ASSERT_TRUE(w.WaitStage(3));
    w.Click(QStringLiteral("End Section (End)"));
    ASSERT_TRUE(w.WaitStage(4, 5000));
    w.Type(QStringLiteral("15"));
    w.Key(Qt::Key_Return);  // the end question: Yes is its default
    ASSERT_TRUE(w.WaitStage(6, 10000));
    w.Key(Qt::Key_Return);  // finish
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.app->IsConnected(); }, 10000));
    const std::string path = w.app->WorkSession().OpenedFileName();
    ASSERT_FALSE(path.empty());

    // Site information: an edit discarded with Escape, then another one updated with Enter.
    ASSERT_EQ(w.runner->Run("ShowResultsPage 0").status, CommandStatus::Done);
    QLineEdit* site = w.Input("SiteName");
    QLineEdit* party = w.Input("MeasurementParty");
    const QString stored_site = site->text();
    EXPECT_EQ(w.FocusedInput(), site);
    EXPECT_EQ(site->selectedText(), stored_site);
    QTest::keyClicks(site, QStringLiteral("Wrong river"));
    ASSERT_NE(w.Button(QStringLiteral("DISCARD (Escape)")), nullptr);
    w.Key(Qt::Key_Escape);
    EXPECT_EQ(site->text(), stored_site);
    EXPECT_EQ(w.Button(QStringLiteral("DISCARD (Escape)")), nullptr);
    party->setFocus();
    party->selectAll();
    QTest::keyClicks(party, QStringLiteral("Crew B"));
    w.Key(Qt::Key_Return);
    EXPECT_EQ(w.app->System().SettingsAs<std::string>("SiteInformation", "SiteName", ""),
              stored_site.toStdString());
    EXPECT_EQ(w.app->System().SettingsAs<std::string>("SiteInformation", "MeasurementParty", ""),
              "Crew B");

    // The measurement number: 1.7 is refused, and the tip says so; another page hides it.
    QLineEdit* number = w.Input("MeasurementNumber");
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("1.7"));
    party->setFocus();
    auto* tip = w.window->findChild<ui::TipWindow*>(QStringLiteral("TipWindow"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (auto* t : w.window->findChildren<ui::TipWindow*>(QStringLiteral("TipWindow")))
                if (t->isVisible()) {
                    tip = t;
                    return true;
                }
            return false;
        },
        2000));
    EXPECT_EQ(tip->Text(), QString::fromLatin1(kNotAMeasurementNumber));
    w.ClickTab(4);  // Full Transect
    EXPECT_FALSE(tip->isVisible());

    // A station: its location edited and discarded; a depth then saved keeps the location.
    ASSERT_EQ(w.runner->Run("ShowResultsPage 3").status, CommandStatus::Done);
    w.app->Data().SetSelectedStation(1);
    w.app->Data().Events().OnSampleDataEvent(kEventStationOrStage, 0, 0);
    const double location = w.StoredLocation(1);
    QLineEdit* edit = w.Location();
    EXPECT_EQ(w.FocusedInput(), edit);
    EXPECT_EQ(edit->selectedText(), edit->text());
    QTest::keyClicks(edit, QStringLiteral("99"));
    w.Click(QStringLiteral("Discard Changes"));
    EXPECT_EQ(edit->text(), QString::fromStdString(InputText(location, -1)));
    EXPECT_EQ(w.Button(QStringLiteral("Save Changes")), nullptr);
    QLineEdit* depth = w.Input("c1127");
    depth->setFocus();
    depth->selectAll();
    QTest::keyClicks(depth, QStringLiteral("1.25"));
    w.Click(QStringLiteral("Save Changes"));
    EXPECT_EQ(w.StoredLocation(1), location);
    WorkSession saved;
    ASSERT_TRUE(saved.OpenFile(path));
    EXPECT_EQ(saved.Data().Stations()[1].location, location);
    EXPECT_EQ(saved.Data().StationColumn("UserWaterDepth")->Value(1), 1.25);
}

}  // namespace
}  // namespace tarvik::test
