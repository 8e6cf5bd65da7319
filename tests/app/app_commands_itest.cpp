// The command handler's own edges: numbers outside the table, parameters, and closing the
// measurement and the link with Disconnect and Connect.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/recent_files.h"
#include "instrument/recording_status_indicator.h"
#include "support/app_workflow_fixture.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

// Adds a direct way into the command handler to the workflow fixture, so a test can pass numbers
// and parameter lists that no command text would give.
class AppCommands : public test::AppWorkflowTest {
  protected:
    // Calls the handler as the commander does, with the parameters given.
    bool Call(int number, const std::string& name, const std::vector<std::string>& params,
              Variant* out = nullptr) {
        // Each parameter is inserted at the current count, which appends it and keeps the order of
        // the list.
        Collection c;
        for (const std::string& p : params)
            c.InsertItem(c.Count(), "", Variant(p));
        // The handler gets a fresh value and a result of false, so a true result can only come
        // from the handler itself.
        Variant value;
        bool result = false;
        app_.CommandHandler(number, name, c, nullptr, value, result);
        if (out != nullptr)
            *out = value;
        return result;
    }
};

TEST_F(AppCommands, NumbersOutsideTheTableAreRefused) {
    for (int number : {0, 47, -3}) {
        SCOPED_TRACE(number);
        const int refreshes = ui_.menu_refreshes;
        ui_.messages.clear();
        Variant value(std::int32_t{7});
        EXPECT_FALSE(Call(number, "Nonsense", {"a", "b"}, &value));
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(LastMessage(), "Invalid command:Nonsense");
        EXPECT_EQ(LastCaption(), "ERROR");
        EXPECT_EQ(ui_.menu_refreshes, refreshes + 1);
        EXPECT_EQ(value.ToInt32(), 0);
    }
    // 15 is not registered by name but still known by number.
    ui_.messages.clear();
    EXPECT_TRUE(Call(15, "", {}));
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(AppCommands, ResultsPageParameter) {
    app_.Execute("ShowResultsPage 3");
    EXPECT_EQ(Stage(), 3);
    EXPECT_EQ(ui_.page, "results:3");
    // Without a parameter the current stage stays, here 3 from the call before.
    app_.Execute("ShowResultsPage");
    EXPECT_EQ(Stage(), 3);
    // One parameter (no second) and two (the second unused).
    EXPECT_TRUE(Call(20, "ShowResultsPage", {"4"}));
    EXPECT_EQ(Stage(), 4);
    EXPECT_TRUE(Call(20, "ShowResultsPage", {"2", "5"}));
    EXPECT_EQ(Stage(), 2);
    // The same rule by number: an empty list leaves stage 2.
    EXPECT_TRUE(Call(20, "ShowResultsPage", {}));
    EXPECT_EQ(Stage(), 2);
    // The quotes must be gone before the stage is read, so "1" in quotes works like a bare 1.
    app_.Execute("ShowResultsPage \"1\"");
    EXPECT_EQ(Stage(), 1);
    EXPECT_EQ(ui_.page, "results:1");
}

TEST_F(AppCommands, TheSetupIsWrittenWithTheMainWindowAsOwner) {
    app_.Execute("Connect");
    ASSERT_TRUE(app_.IsConnected()) << app_.Communicator().LastError();
    auto* indicator = dynamic_cast<RecordingStatusIndicator*>(app_.StatusIndicator().get());
    ASSERT_NE(indicator, nullptr);
    indicator->SetOwner(nullptr);
    ui_.QueueDialogResult(true);  // OK in the system settings dialog
    ui_.messages.clear();
    app_.Execute("ShowSystemSettingsDialog");
    // Its progress and its messages stand over the window, not free on the desktop.
    EXPECT_EQ(indicator->Owner(), ui_.MainWindow());
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
}

TEST_F(AppCommands, DisconnectWithoutStationsClosesWithoutAsking) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Empties the list of events from the start, so the codes read below belong to Disconnect.
    TakeEvents();
    ui_.messages.clear();
    EXPECT_TRUE(app_.ExecuteWithResult("Disconnect").result);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_FALSE(app_.IsConnected());
    EXPECT_EQ(ui_.tabs, std::vector<std::string>{"Start"});
    EXPECT_EQ(ui_.selected_tab, 0);
    EXPECT_EQ(ui_.page, "html:Start.htm");
    EXPECT_EQ(ui_.title, "Corrantis: Tarvik-Measurement");
    // The order and number of the events are left open; the test asks just that kEventDataSet is
    // among them.
    const auto codes = TakeEvents();
    EXPECT_NE(std::find(codes.begin(), codes.end(), kEventDataSet), codes.end());

    // Connecting again works on the same instrument.
    app_.Execute("Connect");
    EXPECT_TRUE(app_.IsConnected());
}

// Disconnect while a silent instrument collects: the stop's wake-up shows the progress window
// over the main window, and Cancel there ends it; the port closes all the same.
TEST_F(AppCommands, DisconnectWhileASilentInstrumentCollectsCanBeCancelled) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({}));
    app_.System().SetProfilesPerBurst(1000);  // a station that goes on collecting
    EnterAt(4.0);
    ASSERT_TRUE(app_.Communicator().Collecting());
    ASSERT_EQ(sim_.Control("silent on"), "OK silent=on");
    const auto indicator =
        std::dynamic_pointer_cast<RecordingStatusIndicator>(app_.StatusIndicator());
    ASSERT_NE(indicator, nullptr);
    indicator->CancelAfterPolls(indicator->Polls() + 3);

    ui_.QueueAnswer(MessageAnswer::Yes);
    const auto start = std::chrono::steady_clock::now();
    app_.Execute("Disconnect");
    // Left alone, the wake-up's four one-second waits and the version query would take 8 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
    EXPECT_EQ(indicator->Owner(), ui_.MainWindow());
    EXPECT_FALSE(indicator->Visible());
    EXPECT_FALSE(app_.Communicator().Collecting());
    EXPECT_FALSE(app_.IsConnected());
    EXPECT_EQ(ui_.page, "html:Start.htm");
}

// Closing the window while a silent instrument collects: the stop runs while the window is still
// up, its progress window over it, where Cancel ends it; the program then quits with the
// accepted station kept, and the exit has no stop of its own left to wait for.
TEST_F(AppCommands, ClosingWhileASilentInstrumentCollectsStopsUnderTheWindow) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string file = Recording();
    app_.System().SetProfilesPerBurst(1000);  // a station that goes on collecting
    EnterAt(4.0);
    ASSERT_TRUE(app_.Communicator().Collecting());
    ASSERT_EQ(sim_.Control("silent on"), "OK silent=on");
    const auto indicator =
        std::dynamic_pointer_cast<RecordingStatusIndicator>(app_.StatusIndicator());
    ASSERT_NE(indicator, nullptr);
    indicator->SetOwner(nullptr);
    indicator->CancelAfterPolls(indicator->Polls() + 3);

    ui_.QueueAnswer(MessageAnswer::Yes);  // save, should the close ask
    EXPECT_TRUE(app_.Window().Close());
    EXPECT_TRUE(ui_.quit);
    EXPECT_EQ(indicator->Owner(), ui_.MainWindow());
    EXPECT_FALSE(indicator->Visible());
    EXPECT_FALSE(app_.Communicator().Collecting());
    EXPECT_FALSE(app_.Window().TimerRunning());

    const int polls = indicator->Polls();
    EXPECT_TRUE(app_.Shutdown());
    EXPECT_EQ(indicator->Polls(), polls);  // no wait on the instrument after the window
    const Reopened stored = Reopen(file);
    ASSERT_TRUE(stored.ok) << file;
    EXPECT_NE(std::find(stored.locations.begin(), stored.locations.end(), 5.0),
              stored.locations.end());
}

TEST_F(AppCommands, DisconnectWithStationsAsks) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string file = Recording();
    const int menu = ui_.menu_refreshes;

    ui_.QueueAnswer(MessageAnswer::No);
    EXPECT_FALSE(app_.ExecuteWithResult("Disconnect").result);
    EXPECT_EQ(LastMessage(), "Are you sure you want to cancel data collection?");
    EXPECT_EQ(LastCaption(), "Cancel Measurement");
    EXPECT_EQ(ui_.messages.back().buttons, MessageButtons::YesNoDefaultNo);
    EXPECT_TRUE(app_.IsConnected());
    EXPECT_EQ(Stations(), 2);
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(ui_.page, "results:2");
    EXPECT_GT(ui_.menu_refreshes, menu);

    // Connect runs the same question; No keeps everything too.
    ui_.QueueAnswer(MessageAnswer::No);
    app_.Execute("Connect");
    EXPECT_EQ(LastMessage(), "Are you sure you want to cancel data collection?");
    EXPECT_TRUE(app_.IsConnected());
    EXPECT_EQ(Stations(), 2);
    EXPECT_EQ(ui_.page, "results:2");

    ui_.QueueAnswer(MessageAnswer::Yes);
    EXPECT_TRUE(app_.ExecuteWithResult("Disconnect").result);
    EXPECT_FALSE(app_.IsConnected());
    EXPECT_EQ(Stations(), 0);
    EXPECT_EQ(ui_.tabs, std::vector<std::string>{"Start"});
    EXPECT_EQ(ui_.page, "html:Start.htm");
    EXPECT_EQ(ui_.title, "Corrantis: Tarvik-Measurement");
    // What was accepted stays on disk.
    EXPECT_EQ(Reopen(file).stations, 2);
}

TEST_F(AppCommands, ConnectWithStationsClosesThemWhenAnsweredYes) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.Execute("Connect");
    EXPECT_EQ(LastMessage(), "Are you sure you want to cancel data collection?");
    EXPECT_TRUE(app_.IsConnected());
    EXPECT_EQ(Stations(), 0);
    // Unlike Disconnect, Connect goes on to a new connection once the stations are closed, so a
    // second tab appears and is selected.
    EXPECT_EQ(ui_.tabs, (std::vector<std::string>{"Start", "System Settings"}));
    EXPECT_EQ(ui_.selected_tab, 1);
    EXPECT_EQ(ui_.page, "html:Connection.htm");
}

TEST_F(AppCommands, DisconnectWhileCollectingStopsEverything) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    EnterAt(10.0);
    // These two conditions stop the test if no collection is running, since the checks after
    // Disconnect would then prove nothing.
    ASSERT_EQ(Stage(), 5);
    ASSERT_TRUE(app_.Communicator().Collecting());
    ui_.QueueAnswer(MessageAnswer::Yes);
    EXPECT_TRUE(app_.ExecuteWithResult("Disconnect").result);
    EXPECT_EQ(LastMessage(), "Are you sure you want to cancel data collection?");
    EXPECT_FALSE(app_.Communicator().Collecting());
    // The model's timer and the user interface's are checked separately; one could stop without
    // the other.
    EXPECT_FALSE(app_.Window().TimerRunning());
    EXPECT_FALSE(ui_.timer_running);
    EXPECT_FALSE(app_.IsConnected());
    EXPECT_EQ(Stations(), 0);
    EXPECT_EQ(ui_.page, "html:Start.htm");
}

// A reviewed file, once closed, is not written over by a later save.
TEST_F(AppCommands, SaveAfterClosingKeepsTheClosedFile) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    // The path is taken while the measurement is open, for use after Disconnect has closed it.
    const std::string file = Recording();
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.Execute("Disconnect");
    ASSERT_TRUE(app_.ExecuteWithResult("OpenFile \"" + file + "\"").result);
    EXPECT_EQ(Stations(), 2);
    EXPECT_EQ(ui_.page, "data");
    EXPECT_EQ(ui_.title, "Corrantis: Tarvik-Measurement [" + file + "]");

    EXPECT_TRUE(app_.ExecuteWithResult("Disconnect").result);
    EXPECT_EQ(Stations(), 0);
    EXPECT_EQ(ui_.title, "Corrantis: Tarvik-Measurement");
    // Nothing is open any more. If the save still used the old path, the file would lose its 2
    // stations.
    app_.Execute("SaveFile");
    EXPECT_EQ(Reopen(file).stations, 2);
}

// Opening a measurement while connected closes the instrument's port once the file is chosen;
// an empty path asks for the file as no path does.
TEST_F(AppCommands, OpenFileClosesThePortAndAnEmptyPathAsks) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string file = Recording();
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.Execute("Disconnect");
    // Disconnecting and connecting again gives an open link without stations, the state this test
    // needs.
    app_.Execute("Connect");
    ASSERT_TRUE(app_.IsConnected());

    // Cleared so that the first entry is the first call OpenFile makes.
    ui_.calls.clear();
    EXPECT_FALSE(app_.ExecuteWithResult("OpenFile \"\"").result);
    ASSERT_FALSE(ui_.calls.empty());
    // rfind from position 0 returns 0 just when the text begins this way; whatever follows the
    // filter in the recorded call is not compared.
    EXPECT_EQ(
        ui_.calls.front().rfind("ChooseFile Select data file | Tarvik Files (*.tds)|*.tds||", 0),
        0u);
    EXPECT_TRUE(app_.IsConnected());  // nothing chosen, nothing closed
    // Back at 0, so no wait cursor is left on when the choice is cancelled.
    EXPECT_EQ(ui_.wait_depth, 0);

    ui_.QueueFileChoice(std::filesystem::path(file));
    EXPECT_TRUE(app_.ExecuteWithResult("OpenFile").result);
    EXPECT_EQ(Stations(), 2);
    EXPECT_EQ(ui_.page, "data");
    EXPECT_EQ(ui_.tabs, (std::vector<std::string>{"Start", "System Settings", "Site Information",
                                                  "Stations", "Full Transect"}));
    // Counted from 0, tab 4 is "Full Transect", the last of the five.
    EXPECT_EQ(ui_.selected_tab, 4);
    // Despite its name the setting gives back the full path of the file, not its folder.
    EXPECT_EQ(OpenFolder(*app_.Settings()), file);
    const auto recent = RecentFiles(*app_.Settings());
    // Asserted, because the lines below read the first entry.
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].name, std::filesystem::path(file).filename().string());
    // The entry holds a complete command with the path in quotes, so it can be run as it stands.
    EXPECT_EQ(recent[0].command, "OpenFile \"" + file + "\"");
    EXPECT_TRUE(app_.IsDataFileLoaded());
    EXPECT_EQ(ui_.wait_depth, 0);
}

// Closing the window over a changed review asks once; No closes without saving.
TEST_F(AppCommands, CloseWithChangesAsksOnce) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0, 10.0}));
    const std::string file = Recording();
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.Execute("Disconnect");
    ASSERT_TRUE(app_.ExecuteWithResult("OpenFile \"" + file + "\"").result);
    app_.Execute("ShowResultsPage 3");
    app_.Execute("PreviousStation");
    // This Yes is for the question that deleting a station asks; it takes the count from 3 to 2
    // and marks the data as changed.
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.StationPanel().Delete();
    ASSERT_EQ(Stations(), 2);
    ASSERT_TRUE(app_.Data().Changed());

    // Drops the earlier questions, so the count of 1 below covers closing alone.
    ui_.messages.clear();
    ui_.QueueAnswer(MessageAnswer::No);
    app_.Window().Close();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(LastMessage(), "Do you want to save the changes you made to " + file + "?");
    EXPECT_EQ(LastCaption(), "Save changes?");
    EXPECT_TRUE(ui_.quit);
    // Shutdown follows the close and must not ask again, so the count stays at 1.
    app_.Shutdown();
    EXPECT_EQ(ui_.messages.size(), 1u);
    // The file still has all 3 stations: the deletion was never written.
    EXPECT_EQ(Reopen(file).stations, 3);
}

}  // namespace
}  // namespace tarvik
