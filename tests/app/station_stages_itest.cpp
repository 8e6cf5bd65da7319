// The station workflow's moves, one stage at a time: what each command does at each stage to
// the measurement, the tab bar, the title, the visible page and the files on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/number_entry.h"
#include "support/app_workflow_fixture.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

using Labels = std::vector<std::string>;
// The position in these lists is the number that TabClicked takes and ui_.selected_tab reports, so
// 2 is Site Information and 3 is Stations.
const Labels kInformationTabs{"Start", "System Settings", "Site Information"};
const Labels kStationTabs{"Start", "System Settings", "Site Information", "Stations"};
// Both five-tab lists differ in their last label alone. Tab 4 is therefore Review until the
// measurement is finished and Full Transect afterwards, and a check of selected_tab == 4 says
// little unless ui_.tabs is checked with it.
const Labels kReviewTabs{"Start", "System Settings", "Site Information", "Stations", "Review"};
const Labels kFinishedTabs{"Start", "System Settings", "Site Information", "Stations",
                           "Full Transect"};

// Shared helpers for the stage tests. As the tests drive them, the stages are 0 site information,
// 1 start edge, 2 new station, 3 station results, 4 end edge input, 5 collecting and 6 final
// information.
class StationStages : public test::AppWorkflowTest {
  protected:
    // The codes come from TakeEvents. Tests call it once before the action they examine and drop
    // the result, so that an event left from the setup cannot satisfy the check.
    bool Contains(const std::vector<int>& codes, int code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    // Reads the recording name at the moment of the call. Finishing a measurement clears that
    // name, so a test that looks at the title afterwards has to build it from a path it kept
    // earlier.
    std::string Title() { return "Corrantis: Tarvik-Measurement [" + Recording() + "]"; }
    // Points the workflow's saves at a folder that no longer exists.
    void BreakRecordingFolder() {
        // After this helper Recording() gives the broken path. Tests that still want to read the
        // real file take its name before calling it.
        const auto folder = test::TestPath("gone");
        std::filesystem::create_directories(folder);
        app_.WorkSession().SetRecordingFileName((folder / "m.tds").string());
        // Removed once the name is set, so the next save of the workflow finds no directory to
        // write into and fails, while the measurement in memory stays as it was.
        std::filesystem::remove_all(folder);
    }
    // Searches the whole list and not just the last message, because one action can show several:
    // entering the end edge asks "End Measurement?" and may then report a failed save. Text and
    // caption must match in the same message.
    bool SawMessage(const std::string& text, const std::string& caption) {
        return std::any_of(ui_.messages.begin(), ui_.messages.end(),
                           [&](const auto& m) { return m.text == text && m.caption == caption; });
    }
    // Start edge at 0, verticals at 5 and 10, end section and the end edge at 15: stage 6.
    void ToFinalInformation() {
        // A fatal assertion leaves just the function it stands in. Callers therefore wrap this
        // helper in ASSERT_NO_FATAL_FAILURE, or they would go on from a half-built measurement.
        ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
        // The vertical at 10 is collected but not yet accepted here; EndSection below accepts it
        // on the way to the end edge input.
        ASSERT_NO_FATAL_FAILURE(Station(10.0));
        Refresh();
        app_.StationPanel().EndSection();
        ASSERT_EQ(Stage(), 4);
        EnterAt(15.0);  // End Measurement? answered Yes
        ASSERT_EQ(Stage(), 6);
        // Two edges and two verticals: 0, 5, 10 and 15.
        ASSERT_EQ(Stations(), 4);
    }
};

TEST_F(StationStages, OkNewStationFromTheInformationAndTheStartEdge) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Drops the events of the setup, so the check after the command sees what OkNewStation itself
    // raised.
    TakeEvents();
    app_.Execute("OkNewStation");
    EXPECT_EQ(Stage(), 1);
    EXPECT_EQ(ui_.tabs, kStationTabs);
    EXPECT_EQ(ui_.selected_tab, 3);
    EXPECT_EQ(ui_.page, "results:1");
    EXPECT_EQ(ui_.title, Title());
    EXPECT_EQ(Selected(), 0);
    EXPECT_TRUE(Contains(TakeEvents(), kEventStationOrStage));

    app_.Execute("OkNewStation");
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(ui_.tabs, kStationTabs);
    EXPECT_EQ(ui_.selected_tab, 3);
    EXPECT_EQ(ui_.page, "results:2");
    // The selection is zero-based, so a value equal to the station count points one past the last
    // stored station, at the one about to be entered.
    EXPECT_EQ(Selected(), Stations());
    EXPECT_TRUE(Contains(TakeEvents(), kEventStationOrStage));
    // Stage 2 still waits for inputs. The timer belongs to collecting, which the next OkNewStation
    // would start.
    EXPECT_FALSE(app_.Window().TimerRunning());
}

// From a new station, from the results of the last one and from the collecting stage itself,
// OkNewStation starts a new station and collects it.
TEST_F(StationStages, OkNewStationCollectsFromStagesTwoThreeAndFive) {
    // The start edge is the one station present before the loop, which makes the final count 1 + 3
    // = 4.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    struct Case {
        const char* name;
        std::function<void()> reach;
        int stage;
    };
    // The rows depend on their order. The first starts at stage 2 as StartEdge left it and ends
    // with results at stage 3, which is where the second starts; the third moves to stage 5 by
    // command. A row added or moved has to fit the stage the row before leaves.
    const Case cases[] = {
        {"new station", [] {}, 2},
        {"station results", [] {}, 3},  // the station of the row before
        {"collecting", [this] { app_.Execute("ShowResultsPage 5"); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.reach();
        ASSERT_EQ(Stage(), c.stage);
        // Taken before the command, because the new station joins the list as soon as collecting
        // starts. In the first row it is 1, the list then grows to 2, and the station being
        // collected has index 1.
        const int before = Stations();
        app_.Execute("OkNewStation");
        EXPECT_EQ(Stage(), 5);
        EXPECT_TRUE(app_.Window().TimerRunning());
        EXPECT_TRUE(ui_.timer_running);
        EXPECT_EQ(Stations(), before + 1);
        EXPECT_EQ(Selected(), before);  // the station being collected
        EXPECT_EQ(ui_.tabs, kStationTabs);
        EXPECT_EQ(ui_.selected_tab, 3);
        EXPECT_EQ(ui_.page, "results:5");
        app_.StationPanel().Fill();
        const StationPanelView& v = app_.StationPanel().View();
        // While collecting, STOP is the way out: Enter, the browsing buttons and the inputs are
        // off, so neither the selection nor the values can be changed from the panel under a
        // running station.
        EXPECT_TRUE(v.stopVisible);
        EXPECT_FALSE(v.enterVisible);
        EXPECT_FALSE(v.previousEnabled);
        EXPECT_FALSE(v.nextEnabled);
        EXPECT_FALSE(v.inputsEnabled);
        // Runs the station to its end, so the next row begins from results and not from a
        // collection still in progress.
        ASSERT_NO_FATAL_FAILURE(Collect());
        EXPECT_EQ(Stage(), 3);
        EXPECT_EQ(Selected(), before);
        EXPECT_EQ(ui_.page, "results:3");
    }
    EXPECT_EQ(Stations(), 4);
}

TEST_F(StationStages, EndEdgeSavesTheRecordingAndShowsTheFinalInformation) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    Refresh();
    app_.StationPanel().EndSection();
    ASSERT_EQ(Stage(), 4);
    EXPECT_EQ(ui_.tabs, kStationTabs);
    const std::string file = Recording();
    TakeEvents();

    EnterAt(15.0);
    EXPECT_EQ(Stage(), 6);
    EXPECT_EQ(ui_.tabs, kReviewTabs);
    EXPECT_EQ(ui_.selected_tab, 4);
    EXPECT_EQ(ui_.page, "results:6");
    EXPECT_EQ(ui_.title, Title());
    const auto codes = TakeEvents();
    EXPECT_TRUE(Contains(codes, kEventDataSet));
    EXPECT_TRUE(Contains(codes, kEventStationOrStage));
    EXPECT_TRUE(app_.IsConnected());
    const auto stored = Reopen(file);
    ASSERT_TRUE(stored.ok);
    EXPECT_EQ(stored.locations, (std::vector<double>{0.0, 5.0, 10.0, 15.0}));
    std::filesystem::path copy = file;
    app_.WorkSession().FinishBackups();
    EXPECT_TRUE(std::filesystem::exists(copy.replace_extension(".tvk")));
}

TEST_F(StationStages, FinishSavesClosesTheLinkAndShowsTheFullTransect) {
    ASSERT_NO_FATAL_FAILURE(ToFinalInformation());
    // Must be read before Enter: finishing takes the recording name away and the same path becomes
    // the opened file, as the checks below show.
    const std::string file = Recording();
    app_.Information().Fill();
    EXPECT_EQ(app_.Information().View().leftText, "FINISH (Enter)");
    Enter();

    EXPECT_FALSE(app_.IsConnected());
    EXPECT_TRUE(app_.Data().Finished());
    EXPECT_EQ(app_.System().FileStatus(), 2);
    EXPECT_EQ(app_.WorkSession().OpenedFileName(), file);
    EXPECT_FALSE(app_.WorkSession().RecordingFileName().has_value());
    EXPECT_EQ(ui_.tabs, kFinishedTabs);
    EXPECT_EQ(ui_.selected_tab, 4);
    EXPECT_EQ(ui_.page, "data");
    // Built from the kept path, since Title() would now use a recording name that is no longer
    // set.
    EXPECT_EQ(ui_.title, "Corrantis: Tarvik-Measurement [" + file + "]");
    EXPECT_EQ(Stations(), 4);
    EXPECT_TRUE(app_.IsDataFileLoaded());
    const auto stored = Reopen(file);
    ASSERT_TRUE(stored.ok);
    EXPECT_EQ(stored.stations, 4);
}

// The views reload from the document after the end edge goes and after Finish: the stations
// they are told of are those the document holds.
TEST_F(StationStages, ViewsFollowTheDocumentAfterGoBackAndFinish) {
    ASSERT_NO_FATAL_FAILURE(ToFinalInformation());
    TakeEvents();
    app_.Execute("CancelStation");  // Go Back: the end edge is deleted
    ASSERT_EQ(Stage(), 4);
    EXPECT_EQ(Stations(), 3);
    EXPECT_TRUE(Contains(TakeEvents(), kEventDataSet));

    EnterAt(15.0);
    ASSERT_EQ(Stage(), 6);
    Enter();  // Finish
    ASSERT_FALSE(app_.IsConnected());
    // The Stations tab's last stage shows the end edge that was measured, not an empty new one.
    app_.Execute("ShowResultsPage 4");
    EXPECT_EQ(app_.Data().SelectedStation(), 3);
    app_.StationPanel().Fill();
    EXPECT_EQ(app_.StationPanel().Inputs().location, 15.0);
    EXPECT_NE(app_.StationPanel().View().titleLine.find("End Edge"), std::string::npos)
        << app_.StationPanel().View().titleLine;
}

TEST_F(StationStages, EndEdgeAndFinishReportFailedSavesAndGoOn) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    Refresh();
    app_.StationPanel().EndSection();
    ASSERT_EQ(Stage(), 4);
    // Broken after EndSection, so the save of the last vertical succeeds and the failures seen
    // below come from the end edge and the finish.
    BreakRecordingFolder();

    EnterAt(15.0);
    EXPECT_TRUE(SawMessage("Failed to save data file.", "End Edge"));
    EXPECT_EQ(Stage(), 6);
    EXPECT_EQ(ui_.tabs, kReviewTabs);
    EXPECT_EQ(ui_.selected_tab, 4);

    // Both failed saves report the same text under the same caption. Without clearing the list,
    // the message of the end edge would satisfy the check meant for the finish.
    ui_.messages.clear();
    Enter();
    EXPECT_TRUE(SawMessage("Failed to save data file.", "End Edge"));
    // The failed save does not hold the measurement open: the link is closed and the full transect
    // appears as after a good save.
    EXPECT_FALSE(app_.IsConnected());
    EXPECT_EQ(ui_.page, "data");
}

TEST_F(StationStages, AcceptSavesAndAFailedSaveStillAccepts) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string file = Recording();
    // StartWithStations has accepted the vertical at 5, so the file on disk already holds it
    // together with the start edge.
    const auto stored = Reopen(file);
    ASSERT_TRUE(stored.ok);
    EXPECT_EQ(stored.locations, (std::vector<double>{0.0, 5.0}));
    EXPECT_EQ(ui_.page, "results:2");
    // Two stations are stored at indexes 0 and 1, so 2 is the place of the next one.
    EXPECT_EQ(Selected(), 2);

    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    BreakRecordingFolder();
    ui_.messages.clear();
    app_.Execute("AcceptStation");
    EXPECT_TRUE(SawMessage("Failed to save data file.", "Accept Station Data"));
    EXPECT_EQ(Stage(), 2);
    // The station stays in memory although it did not reach the disk: start edge, 5 and 10.
    EXPECT_EQ(Stations(), 3);
}

TEST_F(StationStages, EndSectionOnlyFromVisibleResultsWhileConnected) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    // Read while the name still points at the real file; the end of this test redirects it.
    const std::string file = Recording();

    app_.Execute("ShowDataPage");  // the results page is hidden
    // Ignored, so the stage stays at 3 although the station there is ready to be accepted.
    app_.Execute("EndSection");
    EXPECT_EQ(Stage(), 3);

    // Given no number, the command brings the results page back at the stage it had, which makes
    // the same EndSection work now.
    app_.Execute("ShowResultsPage");
    app_.StationPanel().Fill();
    EXPECT_TRUE(app_.StationPanel().View().endSectionVisible);
    app_.Execute("EndSection");
    EXPECT_EQ(Stage(), 4);
    EXPECT_EQ(ui_.page, "results:4");
    EXPECT_EQ(Selected(), Stations());
    // EndSection accepts the latest station and saves before it moves on, which is why 10 is
    // already in the file.
    const auto stored = Reopen(file);
    ASSERT_TRUE(stored.ok);
    EXPECT_EQ(stored.locations, (std::vector<double>{0.0, 5.0, 10.0}));

    // Goes back to the results stage so that EndSection can run a second time, now with a save
    // that fails. The caption is that of accepting a station, as EndSection shares that step.
    app_.Execute("ShowResultsPage 3");
    BreakRecordingFolder();
    app_.Execute("EndSection");
    EXPECT_TRUE(SawMessage("Failed to save data file.", "Accept Station Data"));
    EXPECT_EQ(Stage(), 4);
}

TEST_F(StationStages, RepeatDiscardsTheLastStation) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    ASSERT_EQ(Stations(), 3);
    TakeEvents();
    app_.Execute("RepeatStation");
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(Stations(), 2);
    // The vertical at 10 is gone and the accepted one at 5 is last again, so the repeat takes away
    // one station and no more.
    EXPECT_EQ(app_.Data().Stations().back().location, 5.0);
    EXPECT_EQ(ui_.page, "results:2");
    const auto codes = TakeEvents();
    EXPECT_TRUE(Contains(codes, kEventDataSet));
    EXPECT_TRUE(Contains(codes, kEventStationOrStage));
}

// Going back one step from every stage that has one.
TEST_F(StationStages, CancelStationStepsBack) {
    ASSERT_NO_FATAL_FAILURE(Start());

    // Stage 0: the measurement is dropped and the current HTML page comes back.
    app_.Execute("CancelStation");
    EXPECT_EQ(app_.Window().Page(), VisiblePage::Html);
    EXPECT_EQ(app_.Window().HtmlPage(), "Connection.htm");
    EXPECT_EQ(ui_.page, "html:Connection.htm");
    // The tabs for site information and stations disappear with the measurement. Connection.htm
    // belongs to System Settings, hence tab 1.
    EXPECT_EQ(ui_.tabs, (Labels{"Start", "System Settings"}));
    EXPECT_EQ(ui_.selected_tab, 1);
    EXPECT_EQ(Stations(), 0);
    EXPECT_TRUE(app_.IsConnected());

    // Stage 1 with the start edge: removed, back to the site information.
    app_.Execute("StartMeasurement");
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    // StartEdge leaves the workflow at stage 2. Going to stage 1 by command gives the case of a
    // start edge input whose edge is already recorded.
    app_.Execute("ShowResultsPage 1");
    ASSERT_EQ(Stations(), 1);
    app_.Execute("CancelStation");
    EXPECT_EQ(Stage(), 0);
    EXPECT_EQ(Stations(), 0);
    EXPECT_EQ(ui_.tabs, kInformationTabs);
    EXPECT_EQ(ui_.selected_tab, 2);
    EXPECT_EQ(ui_.page, "results:0");

    // Stage 2 with only the start edge: back to its input, removed.
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    // With no vertical to return to, one step back from stage 2 means entering the start edge
    // again, so the recorded edge is removed and the count drops from 1 to 0.
    app_.Execute("CancelStation");
    EXPECT_EQ(Stage(), 1);
    EXPECT_EQ(Stations(), 0);
    EXPECT_EQ(ui_.page, "results:1");

    // Stage 2 with verticals: back to the results of the latest.
    EnterAt(0.0);
    ASSERT_NO_FATAL_FAILURE(Station(5.0));
    Enter();
    ASSERT_EQ(Stage(), 2);
    app_.Execute("CancelStation");
    EXPECT_EQ(Stage(), 3);
    // Nothing is removed here: the step leads from the empty input at index 2 to the stored
    // vertical at index 1.
    EXPECT_EQ(Stations(), 2);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(ui_.page, "results:3");

    // Stage 4 back to the results of the latest.
    app_.Execute("EndSection");
    ASSERT_EQ(Stage(), 4);
    app_.Execute("CancelStation");
    EXPECT_EQ(Stage(), 3);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Stations(), 2);

    // Stage 6 removes the end edge and returns to its input.
    app_.Execute("EndSection");
    EnterAt(12.0);
    ASSERT_EQ(Stage(), 6);
    ASSERT_EQ(Stations(), 3);
    Escape();  // Cancel Measurement? answered Yes
    EXPECT_EQ(LastMessage(), "Are you sure you want to cancel the measurement?");
    EXPECT_EQ(LastCaption(), "Cancel Measurement?");
    EXPECT_EQ(Stage(), 4);
    // The end edge at 12 is removed, leaving 0 and 5. The selection becomes 2, the place where the
    // end edge is entered again.
    EXPECT_EQ(Stations(), 2);
    EXPECT_EQ(app_.Data().Stations().back().location, 5.0);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(ui_.page, "results:4");
}

TEST_F(StationStages, StopAsksAndYesDiscardsThePartialStation) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    EnterAt(10.0);
    ASSERT_EQ(Stage(), 5);
    // The station counts from the moment collecting starts, before it has a full set of data:
    // start edge, 5 and the partial one. Stopping must therefore take it out again.
    ASSERT_EQ(Stations(), 3);

    // Answers are queued before the action, because the prompt is shown and answered inside the
    // call to Stop.
    ui_.QueueAnswer(MessageAnswer::No);
    app_.StationPanel().Stop();
    EXPECT_EQ(LastMessage(), "Lose all data for this station?");
    EXPECT_EQ(LastCaption(), "Stop data collection?");
    EXPECT_EQ(Stage(), 5);
    // A No must leave the window's timer, the instrument and the partial station as they were, so
    // collecting simply continues.
    EXPECT_TRUE(app_.Window().TimerRunning());
    EXPECT_TRUE(app_.Communicator().Collecting());
    EXPECT_EQ(Stations(), 3);

    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.StationPanel().Stop();
    EXPECT_EQ(Stage(), 2);
    EXPECT_FALSE(app_.Window().TimerRunning());
    // The window model and the user interface keep separate timer flags; both have to be off, or
    // ticks could go on after the station is gone.
    EXPECT_FALSE(ui_.timer_running);
    EXPECT_FALSE(app_.Communicator().Collecting());
    EXPECT_EQ(Stations(), 2);
    EXPECT_EQ(app_.Data().Stations().back().location, 5.0);
    EXPECT_EQ(ui_.page, "results:2");

    // The next station is collected as usual.
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    EXPECT_EQ(Stations(), 3);
}

TEST_F(StationStages, EndMeasurementPromptNoKeepsTheEndEdgeInput) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    Refresh();
    app_.StationPanel().EndSection();
    ASSERT_EQ(Stage(), 4);
    app_.StationPanel().Fill();
    EXPECT_EQ(app_.StationPanel().View().enterText, "END TRANSECT (Enter)");

    ui_.QueueAnswer(MessageAnswer::No);
    EnterAt(15.0);
    EXPECT_EQ(LastMessage().rfind("Do you want to end the measurement and complete all "
                                  "computations?",
                                  0),
              0u);
    EXPECT_EQ(LastCaption(), "End Measurement?");
    EXPECT_EQ(Stage(), 4);
    EXPECT_EQ(Stations(), 3);

    ui_.QueueAnswer(MessageAnswer::Yes);
    EnterAt(15.0);
    EXPECT_EQ(Stage(), 6);
    EXPECT_EQ(Stations(), 4);
    EXPECT_EQ(app_.Data().Stations().back().location, 15.0);
}

TEST_F(StationStages, PromptsAndButtonsNameTheStationNoun) {
    // Set before the measurement starts. The panel puts the word into its buttons, header, title
    // line and questions, in capitals on the buttons and in lower case inside sentences.
    app_.Settings()->CreateNode("Display")->SetItem("LocationName", Variant("Vertical"));
    ASSERT_NO_FATAL_FAILURE(Start());
    Enter();
    ASSERT_EQ(Stage(), 1);
    app_.StationPanel().Fill();
    const StationPanelView& v = app_.StationPanel().View();
    EXPECT_EQ(v.enterText, "NEXT VERTICAL (Enter)");
    EXPECT_EQ(v.escapeText, "GO BACK (Escape)");
    EXPECT_EQ(v.header, "   Vertical Information");
    EXPECT_EQ(v.titleLine, "Vertical: Start Edge");

    EnterAt(0.0);
    ASSERT_NO_FATAL_FAILURE(Station(5.0));
    app_.StationPanel().Fill();
    EXPECT_EQ(app_.StationPanel().View().enterText, "ACCEPT (Enter)");
    EXPECT_EQ(app_.StationPanel().View().escapeText, "REPEAT (Escape)");
    // Edges are left out of this numbering: the list has two entries, the start edge and the
    // vertical at 5, and the title counts one.
    EXPECT_EQ(app_.StationPanel().View().titleLine, "Vertical: #1 of 1");
    ui_.QueueAnswer(MessageAnswer::No);
    Escape();
    EXPECT_EQ(LastMessage(), "Are you sure you want to repeat the measurement for this vertical?");
    EXPECT_EQ(LastCaption(), "Repeat Measurement?");
    EXPECT_EQ(Stage(), 3);
    EXPECT_EQ(Stations(), 2);
    ui_.QueueAnswer(MessageAnswer::Yes);
    Escape();
    EXPECT_EQ(Stage(), 2);
    // After the Yes just the start edge is left.
    EXPECT_EQ(Stations(), 1);
}

// Reviewing a finished measurement: a station between the edges can be deleted.
TEST_F(StationStages, DeleteAsksWhenNotConnected) {
    app_.Settings()->CreateNode("Display")->SetItem("LocationName", Variant("Vertical"));
    ASSERT_NO_FATAL_FAILURE(ToFinalInformation());
    // Kept before finishing, which clears the recording name.
    const std::string file = Recording();
    Enter();  // finish
    ASSERT_FALSE(app_.IsConnected());

    app_.Execute("ShowResultsPage 3");
    EXPECT_EQ(Selected(), 3);  // the end edge, recorded last
    app_.StationPanel().Fill();
    // An edge cannot be deleted from the panel; the button appears once the selection moves to the
    // vertical at index 2.
    EXPECT_FALSE(app_.StationPanel().View().deleteVisible);
    EXPECT_FALSE(app_.StationPanel().View().enterVisible);
    app_.Execute("PreviousStation");
    ASSERT_EQ(Selected(), 2);
    app_.StationPanel().Fill();
    EXPECT_TRUE(app_.StationPanel().View().deleteVisible);
    EXPECT_EQ(app_.StationPanel().View().deleteText, "Delete Vertical");

    ui_.QueueAnswer(MessageAnswer::No);
    app_.StationPanel().Delete();
    EXPECT_EQ(LastMessage(), "Are you sure you want to delete this vertical?");
    EXPECT_EQ(LastCaption(), "Confirm Delete?");
    EXPECT_EQ(Stations(), 4);
    // A refused deletion must not mark the data as changed, or closing would ask to save something
    // that never happened.
    EXPECT_FALSE(app_.Data().Changed());

    ui_.QueueAnswer(MessageAnswer::Yes);
    TakeEvents();
    app_.StationPanel().Delete();
    EXPECT_EQ(Stations(), 3);
    std::vector<double> locations;
    for (const StationEntry& s : app_.Data().Stations())
        locations.push_back(s.location);
    EXPECT_EQ(locations, (std::vector<double>{0.0, 5.0, 15.0}));
    EXPECT_TRUE(Contains(TakeEvents(), kEventDataSet));
    // The deletion lives in memory until a save, and this mark is what tells of it.
    EXPECT_TRUE(app_.Data().Changed());
    // Saving writes the reviewed file without the deleted vertical.
    app_.Execute("SaveFile");
    EXPECT_EQ(Reopen(file).locations, (std::vector<double>{0.0, 5.0, 15.0}));
}

// Previous and Next stay within the selectable range of each stage.
TEST_F(StationStages, PreviousAndNextClampToTheSelectableRange) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    auto move = [this](const char* command) {
        // Empties the event list first, so the event found below belongs to this one move. The
        // command returns 1 and raises the event even when the selection is already at the end of
        // its range and stays put.
        TakeEvents();
        const Variant v = app_.Execute(command);
        EXPECT_EQ(v.ToInt32(), 1);
        EXPECT_TRUE(Contains(TakeEvents(), kEventStationOrStage));
        return Selected();
    };
    auto view = [this] {
        app_.StationPanel().Fill();
        // The lambda returns a copy of the view, filled afresh at each call, so the checks follow
        // the current selection.
        return app_.StationPanel().View();
    };

    // Stage 2: up to the station being entered.
    ASSERT_EQ(Selected(), 2);
    EXPECT_FALSE(view().nextEnabled);
    EXPECT_TRUE(view().previousEnabled);
    EXPECT_EQ(move("NextStation"), 2);
    EXPECT_EQ(move("PreviousStation"), 1);
    EXPECT_TRUE(view().enterVisible);  // the latest station
    EXPECT_EQ(move("PreviousStation"), 0);
    EXPECT_FALSE(view().enterVisible);  // browsing an older station
    EXPECT_EQ(move("PreviousStation"), 0);
    EXPECT_FALSE(view().previousEnabled);
    EXPECT_TRUE(view().nextEnabled);
    EXPECT_EQ(move("NextStation"), 1);
    EXPECT_EQ(move("NextStation"), 2);
    EXPECT_TRUE(view().enterVisible);

    // Stage 3: up to the last station.
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    // Three stations are stored and none is being entered, so the range ends at index 2, the last
    // stored one.
    ASSERT_EQ(Selected(), 2);
    EXPECT_EQ(move("NextStation"), 2);
    EXPECT_FALSE(view().nextEnabled);
    EXPECT_EQ(move("PreviousStation"), 1);

    // Stage 1: the start edge only.
    app_.Execute("ShowResultsPage 1");
    ASSERT_EQ(Selected(), 0);
    // Three stations exist, yet the start edge input keeps the selection at 0 while the instrument
    // is connected.
    EXPECT_EQ(move("NextStation"), 0);
    EXPECT_FALSE(view().nextEnabled);

    // Stage 4: up to the end edge being entered.
    app_.Execute("ShowResultsPage 3");
    app_.Execute("EndSection");
    ASSERT_EQ(Stage(), 4);
    // The three stored stations take indexes 0 to 2, and 3 is the end edge still to be entered.
    ASSERT_EQ(Selected(), 3);
    EXPECT_EQ(move("NextStation"), 3);
    EXPECT_EQ(move("PreviousStation"), 2);

    // Not connected: up to the last station at every stage.
    EnterAt(15.0);
    Enter();  // finish
    ASSERT_FALSE(app_.IsConnected());
    app_.Execute("ShowResultsPage 4");
    // Four stations are stored and nothing can be entered without the instrument, so stage 4 stops
    // at 3 and offers no place beyond it.
    EXPECT_EQ(move("NextStation"), 3);
    EXPECT_EQ(move("NextStation"), 3);
    app_.Execute("ShowResultsPage 1");
    // The same stage 1 that held the selection at 0 above now lets it move on, because the limit
    // depends on the connection.
    EXPECT_EQ(move("NextStation"), 1);
    EXPECT_TRUE(view().nextEnabled);
}

// Stored inputs become the current inputs, in metres to the millimetre, when the station is the
// one being entered.
// Typed in feet, reduced to 3 decimals in feet and converted without a second rounding in
// metres: what the crew typed is what the panel shows again.
TEST_F(StationStages, EnteredInputsBecomeTheCurrentInputsInMetres) {
    app_.Settings()->CreateNode("Display")->SetItem("UnitSystem", Variant(std::uint8_t{0}));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_FALSE(app_.System().IsMetric());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    StationPanelModel& panel = app_.StationPanel();
    panel.Fill();
    EXPECT_EQ(panel.View().locationLabel, "Location (ft)");
    constexpr double ft = 3.28084;
    StationPanelInputs& in = panel.Inputs();
    in.location = 10.0;
    in.userWaterDepth = 1.23456;  // 1.235 ft
    in.gaugeHeight = 2.0;
    in.velCorrFactor = 0.98765;
    in.surface = 1;
    in.iceThickness = 0.5;
    panel.InputChanged();
    EXPECT_TRUE(panel.View().iceRowsVisible);
    EXPECT_FALSE(panel.View().slushRowVisible);
    app_.ResultsEnter();
    ASSERT_EQ(Stage(), 5);
    const StationInputs& current = app_.Data().Inputs();
    EXPECT_DOUBLE_EQ(current.profileLocation, 10.0 / ft);
    EXPECT_DOUBLE_EQ(current.userWaterDepth, 1.235 / ft);
    EXPECT_DOUBLE_EQ(current.gageHeight1, 2.0 / ft);
    EXPECT_DOUBLE_EQ(current.velCorrFactor, 0.988);
    EXPECT_DOUBLE_EQ(current.iceThickness, 0.5 / ft);
    EXPECT_EQ(current.surfaceType, 1.0);
    ASSERT_NO_FATAL_FAILURE(Collect());
    EXPECT_DOUBLE_EQ(app_.Data().Stations().back().location, 10.0 / ft);
    // Shown again in feet, as typed.
    panel.Fill();
    EXPECT_NEAR(panel.Inputs().location, 10.0, 1e-9);
    EXPECT_NEAR(panel.Inputs().userWaterDepth, 1.235, 1e-9);
    EXPECT_EQ(InputText(panel.Inputs().location, -1), "10");
    EXPECT_EQ(InputText(panel.Inputs().iceThickness, -1), "0.5");
}

// Reviewing a finished measurement: Enter and the edits need Save Changes; Discard restores.
TEST_F(StationStages, ReviewEditsAreSavedOrDiscarded) {
    ASSERT_NO_FATAL_FAILURE(ToFinalInformation());
    const std::string file = Recording();
    Enter();  // finish
    ASSERT_FALSE(app_.IsConnected());
    ASSERT_FALSE(app_.Data().Changed());
    app_.Execute("ShowResultsPage 3");
    app_.Execute("PreviousStation");
    app_.Execute("PreviousStation");
    // Two steps back from the end edge at index 3 reach the vertical at 5.
    ASSERT_EQ(Selected(), 1);
    StationPanelModel& panel = app_.StationPanel();
    panel.Fill();
    EXPECT_FALSE(panel.View().saveChangesVisible);
    const double depth = panel.Inputs().userWaterDepth;

    // Nothing to store before an edit.
    panel.Inputs().userWaterDepth = 2.5;
    app_.ResultsEnter();
    EXPECT_FALSE(app_.Data().Changed());
    EXPECT_FALSE(panel.StoreInputs());

    panel.InputChanged();
    EXPECT_TRUE(panel.View().saveChangesVisible);
    // Loads the station's own values again and clears the pending edit. The data was never
    // touched, so it does not count as changed.
    panel.DiscardChanges();
    EXPECT_EQ(panel.Inputs().userWaterDepth, depth);
    EXPECT_FALSE(panel.View().saveChangesVisible);
    EXPECT_FALSE(app_.Data().Changed());

    // Entered a second time, because the discard has put the old depth back.
    panel.Inputs().userWaterDepth = 2.5;
    panel.InputChanged();
    TakeEvents();
    panel.SaveChanges();
    EXPECT_TRUE(Contains(TakeEvents(), kEventDataSet));
    EXPECT_EQ(Stage(), 3);
    panel.Fill();
    EXPECT_DOUBLE_EQ(panel.Inputs().userWaterDepth, 2.5);
    const auto stored = Reopen(file);
    ASSERT_TRUE(stored.ok);
    // A fatal check, since the next one reads index 1 and would run past the end of a shorter
    // list.
    ASSERT_EQ(stored.userDepths.size(), 4u);
    EXPECT_DOUBLE_EQ(stored.userDepths[1], 2.5);
    EXPECT_EQ(stored.locations, (std::vector<double>{0.0, 5.0, 10.0, 15.0}));
}

TEST_F(StationStages, StageNumbersGivenToTheResultsPageNotifyViews) {
    TakeEvents();
    app_.Execute("ShowResultsPage 3");
    EXPECT_TRUE(Contains(TakeEvents(), kEventStationOrStage));
    // Given no number, the command shows the page without setting a stage, so there is no event.
    // The list was emptied by the check before, so the first command's event cannot be mistaken
    // for this one's.
    app_.Execute("ShowResultsPage");
    EXPECT_FALSE(Contains(TakeEvents(), kEventStationOrStage));
}

// An instrument that no longer answers: the start fails, the timer runs all the same and STOP
// ends the station.
TEST_F(StationStages, FailedStartIsReportedAndStopEndsTheStation) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    // Killed after the first vertical was accepted, so the connection has worked until now and the
    // failure falls on the start of the next station.
    sim_.Kill();
    EnterAt(10.0);
    EXPECT_EQ(LastCaption(), "Error starting data collection.");
    EXPECT_EQ(LastMessage(), app_.Communicator().LastError());
    EXPECT_FALSE(LastMessage().empty());
    // The stage moves to collecting despite the error, which is why STOP must be offered and must
    // work without any data having arrived.
    EXPECT_EQ(Stage(), 5);
    EXPECT_TRUE(app_.Window().TimerRunning());
    app_.StationPanel().Fill();
    EXPECT_TRUE(app_.StationPanel().View().stopVisible);
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.StationPanel().Stop();
    EXPECT_EQ(Stage(), 2);
    EXPECT_FALSE(app_.Window().TimerRunning());
    // The station that never received data is removed as well, leaving the start edge and 5.
    EXPECT_EQ(Stations(), 2);
}

// All profiles of the station already waiting at the first tick: one tick ends the station.
TEST_F(StationStages, ProfilesCompleteAtTheFirstTickEndTheStation) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    EnterAt(10.0);
    ASSERT_EQ(Stage(), 5);
    // No tick runs during this wait, so the records pile up in the communicator and are still
    // unread when the single tick below comes.
    ASSERT_TRUE(test::WaitUntil([this] { return app_.Communicator().WaitingRecords() >= 2; },
                                std::chrono::seconds(30)));
    // This tick has to read the waiting records, end the collection, stop the timer and show the
    // results, with no second tick to finish the job.
    app_.Window().TimerTick();
    EXPECT_FALSE(app_.Window().TimerRunning());
    EXPECT_FALSE(app_.Communicator().Collecting());
    EXPECT_EQ(Stage(), 3);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(ui_.page, "results:3");
    EXPECT_EQ(app_.Data().Stations().back().location, 10.0);
}

// Tab clicks while measuring and while reviewing the finished measurement.
// "Review" from the final information leads back to the end edge input; ending the transect
// again replaces the end edge instead of adding a second one.
TEST_F(StationStages, EndingAgainAfterReviewReplacesTheEndEdge) {
    ASSERT_NO_FATAL_FAILURE(ToFinalInformation());
    const std::string file = Recording();
    app_.Window().TabClicked(4);  // Review
    ASSERT_EQ(Stage(), 4);
    EnterAt(16.0);  // End Measurement? answered Yes
    EXPECT_EQ(LastCaption(), "End Measurement?");
    EXPECT_EQ(Stage(), 6);
    std::vector<double> locations;
    for (const StationEntry& s : app_.Data().Stations())
        locations.push_back(s.location);
    EXPECT_EQ(locations, (std::vector<double>{0.0, 5.0, 10.0, 16.0}));
    const auto stored = Reopen(file);
    ASSERT_TRUE(stored.ok);
    // The save replaced the contents of the same file, so the earlier end edge at 15 is gone from
    // the disk too.
    EXPECT_EQ(stored.locations, (std::vector<double>{0.0, 5.0, 10.0, 16.0}));
}

TEST_F(StationStages, TabsLeadToTheirPages) {
    ASSERT_NO_FATAL_FAILURE(ToFinalInformation());
    MainWindowModel& w = app_.Window();
    w.TabClicked(3);  // Stations: the last station stage
    EXPECT_EQ(Stage(), 4);
    EXPECT_EQ(ui_.page, "results:4");
    w.TabClicked(2);
    EXPECT_EQ(Stage(), 0);
    w.TabClicked(4);  // Review
    EXPECT_EQ(Stage(), 4);
    w.TabClicked(1);
    EXPECT_EQ(ui_.page, "html:Connection.htm");
    EXPECT_EQ(ui_.selected_tab, 1);
    // The tab clicks have left the final information, and Enter finishes the measurement from
    // there, so the stage is set again first.
    app_.Execute("ShowResultsPage 6");
    Enter();  // finish
    ASSERT_FALSE(app_.IsConnected());
    EXPECT_EQ(Stations(), 4);
    ASSERT_EQ(ui_.tabs, kFinishedTabs);

    w.TabClicked(3);
    EXPECT_EQ(Stage(), 4);
    EXPECT_EQ(ui_.page, "results:4");
    w.TabClicked(4);  // the fifth tab is the full transect without "Review"
    EXPECT_EQ(ui_.page, "data");
    w.TabClicked(0);
    EXPECT_EQ(ui_.page, "html:Start.htm");
    EXPECT_EQ(ui_.selected_tab, 0);
    w.TabClicked(6);  // beyond the tabs: ignored
    EXPECT_EQ(ui_.page, "html:Start.htm");
}

// Working across towards smaller locations: the list is kept in order of location, so the
// station recorded last is not the last in the list.
class DescendingStages : public StationStages {
  protected:
    // Gives the locations in list order, which is what these tests compare; sorting here would
    // hide a station in the wrong place.
    std::vector<double> Locations() {
        std::vector<double> out;
        for (const StationEntry& s : app_.Data().Stations())
            out.push_back(s.location);
        return out;
    }
};

TEST_F(DescendingStages, RepeatDiscardsTheStationRecordedLast) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({}, 20.0));
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    // The vertical at 10 was recorded after the edge at 20 but stands first in the list.
    ASSERT_EQ(Locations(), (std::vector<double>{10.0, 20.0}));
    ui_.QueueAnswer(MessageAnswer::Yes);
    Escape();  // repeat
    EXPECT_EQ(Stage(), 2);
    // Removing the last entry of the list would have thrown away the start edge and left 10.
    EXPECT_EQ(Locations(), std::vector<double>{20.0});
}

TEST_F(DescendingStages, StopDiscardsTheStationBeingCollected) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({10.0}, 20.0));
    EnterAt(5.0);
    ASSERT_EQ(Stage(), 5);
    // Let a sample arrive, so the partial station has its place in the list.
    ASSERT_TRUE(test::WaitUntil(
        [this] {
            // The test drives the ticks itself, since samples are taken in by TimerTick. The wait
            // also ends when the timer stops, so a station that completes early does not use up
            // the whole time limit.
            app_.Window().TimerTick();
            return app_.Data().SamplesCounted() >= 1 || !app_.Window().TimerRunning();
        },
        std::chrono::seconds(30)));
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.StationPanel().Stop();
    EXPECT_EQ(Stage(), 2);
    // The partial station at 5 stood at the front of the list. Dropping the last entry would have
    // lost the start edge at 20.
    EXPECT_EQ(Locations(), (std::vector<double>{10.0, 20.0}));
}

TEST_F(DescendingStages, GoingBackFromTheFinalInformationRemovesTheEndEdge) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({}, 20.0));
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    Refresh();
    app_.StationPanel().EndSection();
    ASSERT_EQ(Stage(), 4);
    EnterAt(0.0);
    ASSERT_EQ(Stage(), 6);
    // The end edge at 0 is the first entry and the start edge the last, so going back has to pick
    // the edge recorded last and not the one at the end of the list.
    ASSERT_EQ(Locations(), (std::vector<double>{0.0, 10.0, 20.0}));
    app_.Execute("CancelStation");
    EXPECT_EQ(Stage(), 4);
    EXPECT_EQ(Locations(), (std::vector<double>{10.0, 20.0}));
}

}  // namespace
}  // namespace tarvik
