// What the crew has and has typed is not dropped without a question: a file that cannot be
// opened leaves the recording and its link alone, typed station inputs are asked about before
// an open or the exit drops them, and a new measurement does not end the one being recorded
// unasked, nor write over its file.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/in_memory_workflow_fixture.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

class NothingDropped : public test::InMemoryWorkflowTest {
  protected:
    bool Asked(const std::string& text) const {
        return std::any_of(ui_.messages.begin(), ui_.messages.end(),
                           [&](const auto& m) { return m.text == text; });
    }
    // Reviews `path` (not connected) at its last station with a water depth typed, not applied.
    void TypeDepthInto(const std::string& path, double depth) {
        ASSERT_TRUE(app_.ExecuteWithResult("OpenFile \"" + path + "\"").result);
        app_.Execute("ShowResultsPage 3");
        app_.StationPanel().Fill();
        app_.StationPanel().Inputs().userWaterDepth = depth;
        app_.StationPanel().InputChanged();
        ASSERT_TRUE(app_.StationPanel().HasUnappliedEdits());
    }
    static bool HasDepth(const Reopened& r, double depth) {
        return std::any_of(r.userDepths.begin(), r.userDepths.end(),
                           [&](double d) { return std::abs(d - depth) < 1e-9; });
    }
    static constexpr const char* kTypedQuestion =
        "Do you want to save the changes you typed for this location?";
};

TEST_F(NothingDropped, TypedStationInputsAreAskedAboutBeforeAnotherStationIsShown) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0, 10.0}));
    const std::string file = Recording();
    ASSERT_TRUE(app_.ExecuteWithResult("Disconnect").result);

    // Yes: saved before the previous station is shown.
    ASSERT_NO_FATAL_FAILURE(TypeDepthInto(file, 0.77));
    ui_.messages.clear();
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.Execute("PreviousStation");
    EXPECT_TRUE(Asked(kTypedQuestion));
    EXPECT_FALSE(app_.StationPanel().HasUnappliedEdits());
    EXPECT_TRUE(HasDepth(Reopen(file), 0.77));

    // No: let go, and the next station is shown all the same.
    app_.StationPanel().Inputs().userWaterDepth = 0.55;
    app_.StationPanel().InputChanged();
    ASSERT_TRUE(app_.StationPanel().HasUnappliedEdits());
    ui_.messages.clear();
    ui_.QueueAnswer(MessageAnswer::No);
    app_.Execute("NextStation");
    EXPECT_TRUE(Asked(kTypedQuestion));
    EXPECT_FALSE(HasDepth(Reopen(file), 0.55));
}

TEST_F(NothingDropped, AFileThatCannotBeOpenedLeavesTheRecordingAndItsLink) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string recording = Recording();
    const std::string title = ui_.title;
    const std::string missing = test::TestPath("missing.tds").string();
    const CommandRun run = app_.Run("OpenFile \"" + missing + "\"");
    EXPECT_FALSE(run.result);
    EXPECT_EQ(LastMessage(), "Unable to open file: " + missing);
    EXPECT_TRUE(app_.IsConnected());
    EXPECT_EQ(Recording(), recording);
    EXPECT_EQ(Stations(), 2);
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(ui_.title, title);
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    Enter();
    EXPECT_EQ(Reopen(recording).stations, 3);
}

TEST_F(NothingDropped, TypedStationInputsAreAskedAboutBeforeAnOpenOrTheExit) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0, 10.0}));
    const std::string first = Recording();
    ASSERT_TRUE(app_.ExecuteWithResult("Disconnect").result);
    const std::string second = test::TestPath("second.tds").string();
    std::filesystem::copy_file(first, second);

    // Yes: saved into the file they were typed for, then the other file opens.
    ASSERT_NO_FATAL_FAILURE(TypeDepthInto(first, 0.77));
    ui_.messages.clear();
    ui_.QueueAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(app_.ExecuteWithResult("OpenFile \"" + second + "\"").result);
    EXPECT_TRUE(Asked(kTypedQuestion));
    EXPECT_TRUE(HasDepth(Reopen(first), 0.77));
    EXPECT_EQ(app_.WorkSession().OpenedFileName(), second);

    // No: let go, and the exit goes ahead without touching the file.
    ASSERT_NO_FATAL_FAILURE(TypeDepthInto(second, 0.66));
    ui_.messages.clear();
    ui_.QueueAnswer(MessageAnswer::No);
    EXPECT_TRUE(app_.ExecuteWithResult("ExitApplication").result);
    EXPECT_TRUE(Asked(kTypedQuestion));
    EXPECT_TRUE(ui_.quit);
    EXPECT_FALSE(HasDepth(Reopen(second), 0.66));
}

TEST_F(NothingDropped, TypedSiteInformationIsAskedAboutBeforeAnOpen) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string first = Recording();
    ASSERT_TRUE(app_.ExecuteWithResult("Disconnect").result);
    const std::string second = test::TestPath("second.tds").string();
    std::filesystem::copy_file(first, second);
    ASSERT_TRUE(app_.ExecuteWithResult("OpenFile \"" + first + "\"").result);
    app_.Execute("ShowResultsPage 0");
    app_.Information().Fill();
    app_.Information().Values().siteName = "Typed Creek";
    app_.Information().Edited();

    ui_.messages.clear();
    ui_.QueueAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(app_.ExecuteWithResult("OpenFile \"" + second + "\"").result);
    EXPECT_TRUE(Asked("Do you want to save the changes you typed in the site information?"));
    WorkSession reader;
    ASSERT_TRUE(reader.OpenFile(first));
    EXPECT_EQ(reader.System().SettingsAs<std::string>("SiteInformation", "SiteName", ""),
              "Typed Creek");
}

TEST_F(NothingDropped, ANewMeasurementAsksFirstAndTakesAFileOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string recording = Recording();
    const std::string question = "A measurement is being recorded to " + recording +
                                 ". Do you want to end it and start a new measurement?";
    // After a reconnect the connection page is shown again, where Enter starts a measurement.
    app_.Execute("ShowSystemPage");
    ui_.QueueAnswer(MessageAnswer::No);
    app_.Execute("StartMeasurement");
    EXPECT_EQ(LastMessage(), question);
    EXPECT_EQ(Recording(), recording);
    EXPECT_EQ(Stations(), 2);

    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.Execute("StartMeasurement");
    EXPECT_EQ(Stage(), 0);
    EXPECT_EQ(Stations(), 0);
    // Within the same minute the time stamp is the same: the new file gets a name of its own.
    EXPECT_NE(Recording(), recording);
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    ASSERT_NO_FATAL_FAILURE(Station(3.0));
    Enter();
    EXPECT_EQ(Reopen(recording).stations, 2);
    EXPECT_EQ(Reopen(Recording()).stations, 2);
}

}  // namespace
}  // namespace tarvik
