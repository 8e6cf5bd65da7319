// What a measurement being recorded keeps through the commands that could lose it: opening a
// file, reconnecting, the keys of a hidden information panel, going back from the start and a
// cancelled file choice; and the program version every saved file carries.
#include <gtest/gtest.h>

#include "app/application.h"
#include "support/app_workflow_fixture.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

class RecordingKeeps : public test::AppWorkflowTest {
  protected:
    // Selects the station before the last one of a reviewed file and deletes it.
    void DeleteOneStation() {
        app_.Execute("ShowResultsPage 3");
        app_.Execute("PreviousStation");
        ui_.QueueAnswer(MessageAnswer::Yes);
        app_.StationPanel().Delete();
    }
    std::string ProgramVersionIn(const std::string& path) {
        WorkSession session;
        EXPECT_TRUE(session.OpenFile(path)) << path;
        return session.System().ApplicationVersion();
    }
};

// A file opened during a recording is the one every later save writes: SaveFile, the station
// panel's Save Changes and the close prompt; the recording stays as the workflow saved it.
TEST_F(RecordingKeeps, OpeningAFileEndsTheRecordingsClaimOnTheSaves) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0, 10.0, 15.0}));
    const std::string recording = Recording();
    const std::string other = test::TestPath("other.tds").string();
    std::filesystem::copy_file(recording, other);  // 4 stations
    ASSERT_NO_FATAL_FAILURE(Station(20.0));
    Enter();  // accept: the recording has 5 stations
    ASSERT_EQ(Reopen(recording).stations, 5);

    ASSERT_TRUE(app_.ExecuteWithResult("OpenFile \"" + other + "\"").result);
    ASSERT_EQ(Stations(), 4);
    EXPECT_EQ(ui_.title, "Corrantis: Tarvik-Measurement [" + other + "]");

    DeleteOneStation();
    app_.Execute("SaveFile");
    EXPECT_EQ(Reopen(other).stations, 3);

    DeleteOneStation();
    app_.StationPanel().Fill();
    app_.StationPanel().Inputs().gaugeHeight = 1.25;
    app_.StationPanel().InputChanged();
    app_.StationPanel().SaveChanges();
    EXPECT_EQ(Reopen(other).stations, 2);

    app_.Execute("ShowResultsPage 3");
    app_.StationPanel().Fill();
    app_.StationPanel().Inputs().gaugeHeight = 1.5;
    app_.StationPanel().InputChanged();
    ASSERT_TRUE(app_.StationPanel().StoreInputs());
    ui_.messages.clear();
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.Window().Close();
    EXPECT_EQ(LastMessage(), "Do you want to save the changes you made to " + other + "?");
    EXPECT_FALSE(app_.Data().Changed());

    EXPECT_EQ(Reopen(recording).stations, 5);
}

// A file that cannot be opened leaves the recording as it was: a save afterwards writes the
// recording itself, whole.
TEST_F(RecordingKeeps, AFailedOpenLeavesTheRecordingAsSaved) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string recording = Recording();
    EXPECT_FALSE(
        app_.ExecuteWithResult("OpenFile \"" + test::TestPath("missing.tds").string() + "\"")
            .result);
    app_.Execute("SaveFile");
    EXPECT_EQ(Reopen(recording).stations, 2);
}

// Reconnecting in the middle of a measurement finds the instrument again and keeps every
// station, the site information and the recording; the next accept adds to the file.
TEST_F(RecordingKeeps, ReconnectingKeepsTheMeasurement) {
    ASSERT_NO_FATAL_FAILURE(Start());
    app_.System().SetSettingsValue("SiteInformation", "SiteName", Variant("Demo Creek"));
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    for (double x : {5.0, 10.0}) {
        ASSERT_NO_FATAL_FAILURE(Station(x));
        Enter();
    }
    const std::string recording = Recording();
    ASSERT_EQ(Stations(), 3);

    app_.Execute("UpdateConnection");
    EXPECT_TRUE(app_.IsConnected());
    EXPECT_EQ(ui_.page, "html:Connection.htm");
    EXPECT_EQ(Stations(), 3);
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(Recording(), recording);
    EXPECT_EQ(app_.System().SettingsAs<std::string>("SiteInformation", "SiteName", ""),
              "Demo Creek");

    app_.Window().TabClicked(3);
    ASSERT_EQ(Stage(), 2);
    ASSERT_NO_FATAL_FAILURE(Station(15.0));
    Enter();
    const Reopened r = Reopen(recording);
    EXPECT_EQ(r.stations, 4);
    EXPECT_EQ(r.locations, (std::vector<double>{0.0, 5.0, 10.0, 15.0}));
}

// Without a measurement being recorded, reconnecting reads the instrument afresh as before.
TEST_F(RecordingKeeps, ReconnectingWithoutAMeasurementReadsTheInstrument) {
    app_.Execute("Connect");
    ASSERT_TRUE(app_.IsConnected());
    app_.System().SetProfilesPerBurst(7);
    app_.Execute("UpdateConnection");
    EXPECT_TRUE(app_.IsConnected());
    EXPECT_EQ(ui_.page, "html:Connection.htm");
    EXPECT_NE(app_.System().ProfilesPerBurst(), 7);
}

// With its buttons hidden (the Site Information tab in the middle of a measurement), the
// information panel ignores Enter and Escape.
TEST_F(RecordingKeeps, HiddenInformationButtonsIgnoreEnterAndEscape) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    app_.Window().TabClicked(2);
    ASSERT_EQ(Stage(), 0);
    app_.Information().Fill();
    ASSERT_FALSE(app_.Information().View().buttonsVisible);

    ui_.messages.clear();
    Enter();
    EXPECT_EQ(Stage(), 0);
    EXPECT_EQ(Stations(), 2);
    Escape();
    EXPECT_EQ(Stage(), 0);
    EXPECT_EQ(Stations(), 2);
    EXPECT_EQ(ui_.page, "results:0");
    EXPECT_TRUE(ui_.messages.empty());

    // The Stations tab leads back to the measurement, which goes on.
    app_.Window().TabClicked(3);
    ASSERT_EQ(Stage(), 2);
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    Enter();
    EXPECT_EQ(Reopen(Recording()).stations, 3);
}

// Going back from the start of a measurement ends it: its file name goes from the title and a
// later save writes nothing there.
TEST_F(RecordingKeeps, CancellingAtTheStartForgetsTheRecordingName) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string recording = Recording();
    ASSERT_FALSE(recording.empty());
    std::filesystem::remove(recording);  // one of the same minute, in a run of several tests
    ui_.QueueAnswer(MessageAnswer::Yes);
    Escape();
    ASSERT_EQ(ui_.page, "html:Connection.htm");
    EXPECT_EQ(Recording(), "");
    EXPECT_EQ(ui_.title, "Corrantis: Tarvik-Measurement []");
    app_.Execute("SaveFile");
    EXPECT_FALSE(std::filesystem::exists(recording));
}

// A file choice cancelled during a measurement leaves the instrument connected and collecting
// goes on.
TEST_F(RecordingKeeps, CancelledFileChoiceKeepsTheInstrument) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    EXPECT_FALSE(app_.ExecuteWithResult("OpenFile").result);
    EXPECT_TRUE(app_.IsConnected());
    EXPECT_EQ(Stations(), 2);
    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    Enter();
    EXPECT_EQ(Reopen(Recording()).stations, 3);
}

// Every file the program writes names the program version: the workflow's saves as SaveFile.
TEST_F(RecordingKeeps, EverySaveCarriesTheProgramVersion) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string recording = Recording();
    EXPECT_EQ(ProgramVersionIn(recording), kVersionString);
    app_.WorkSession().FinishBackups();
    EXPECT_EQ(ProgramVersionIn(BackupPathFor(recording).string()), kVersionString);

    // A file of an older version, changed in review and saved at the close prompt.
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.Execute("Disconnect");
    ASSERT_TRUE(app_.ExecuteWithResult("OpenFile \"" + recording + "\"").result);
    app_.System().SetApplicationVersion("1.03");
    app_.Data().SetChanged(true);
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.Window().Close();
    EXPECT_EQ(ProgramVersionIn(recording), kVersionString);
}

}  // namespace
}  // namespace tarvik
