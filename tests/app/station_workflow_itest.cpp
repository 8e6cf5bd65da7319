// The station workflow, stage by stage, with a scripted user interface and the instrument
// simulator on a real pseudo-terminal.
#include <gtest/gtest.h>

#include "support/app_workflow_fixture.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

using Workflow = test::AppWorkflowTest;

TEST_F(Workflow, StageTableFromConnectToAcceptedStation) {
    app_.Execute("Connect");
    ASSERT_TRUE(app_.IsConnected()) << app_.Communicator().LastError();
    EXPECT_EQ(ui_.tabs, (std::vector<std::string>{"Start", "System Settings"}));
    EXPECT_EQ(ui_.page, "html:Connection.htm");
    EXPECT_EQ(app_.TabCount(), 2);
    app_.System().SetProfilesPerBurst(2);

    app_.Execute("StartMeasurement");
    ASSERT_EQ(Stage(), 0);
    EXPECT_EQ(ui_.tabs.size(), 3u);
    const std::string recording = app_.WorkSession().RecordingFileName().value_or("");
    EXPECT_EQ(std::filesystem::path(recording).extension(), ".tds");
    EXPECT_EQ(ui_.title, "Corrantis: Tarvik-Measurement [" + recording + "]");

    Enter();  // site information: start transect
    ASSERT_EQ(Stage(), 1);
    EXPECT_EQ(ui_.tabs.size(), 4u);

    Escape();  // back from the start edge input
    EXPECT_EQ(Stage(), 0);
    Enter();
    ASSERT_EQ(Stage(), 1);
    app_.StationPanel().Fill();
    EXPECT_EQ(app_.StationPanel().View().enterText, "NEXT LOCATION (Enter)");
    Enter();  // the start edge
    ASSERT_EQ(Stage(), 2);
    EXPECT_EQ(Stations(), 1);

    // Going back from a new station with only the start edge removes it.
    Escape();
    EXPECT_EQ(Stage(), 1);
    EXPECT_EQ(Stations(), 0);
    Enter();
    ASSERT_EQ(Stage(), 2);

    app_.StationPanel().Fill();
    app_.StationPanel().Inputs().location = 5.0;
    app_.StationPanel().InputChanged();
    app_.ResultsEnter();  // collect
    EXPECT_EQ(Stage(), 5);
    Collect();
    ASSERT_EQ(Stage(), 3);
    EXPECT_EQ(Stations(), 2);

    // Repeat asks; No keeps the station, Yes discards it.
    ui_.QueueAnswer(MessageAnswer::No);
    Escape();
    EXPECT_EQ(LastMessage(), "Are you sure you want to repeat the measurement for this location?");
    EXPECT_EQ(ui_.messages.back().caption, "Repeat Measurement?");
    EXPECT_EQ(Stage(), 3);
    EXPECT_EQ(Stations(), 2);
    ui_.QueueAnswer(MessageAnswer::Yes);
    Escape();
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(Stations(), 1);

    app_.StationPanel().Fill();
    app_.ResultsEnter();
    Collect();
    ASSERT_EQ(Stage(), 3);
    Enter();  // accept: saved with its read-only copy
    EXPECT_EQ(Stage(), 2);
    EXPECT_TRUE(std::filesystem::exists(recording));
    std::filesystem::path backup = recording;
    backup.replace_extension(".tvk");
    app_.WorkSession().FinishBackups();
    EXPECT_TRUE(std::filesystem::exists(backup));

    // Disconnecting with stations asks; No keeps everything.
    ui_.QueueAnswer(MessageAnswer::No);
    EXPECT_FALSE(app_.ExecuteWithResult("Disconnect").result);
    EXPECT_EQ(LastMessage(), "Are you sure you want to cancel data collection?");
    EXPECT_TRUE(app_.IsConnected());
    EXPECT_EQ(Stations(), 2);
}

TEST_F(Workflow, CommandsOutsideTheTableAndResultsPage) {
    Variant value;
    bool result = true;
    Collection params;
    app_.CommandHandler(99, "Bogus", params, nullptr, value, result);
    EXPECT_FALSE(result);
    EXPECT_EQ(LastMessage(), "Invalid command:Bogus");
    EXPECT_EQ(ui_.messages.back().caption, "ERROR");

    app_.Execute("ShowResultsPage 3");
    EXPECT_EQ(Stage(), 3);
    app_.Execute("ShowResultsPage");
    EXPECT_EQ(Stage(), 3);
    EXPECT_EQ(ui_.page, "results:3");

    // Disconnect without a port closes without asking.
    const auto before = ui_.messages.size();
    EXPECT_TRUE(app_.ExecuteWithResult("Disconnect").result);
    EXPECT_EQ(ui_.messages.size(), before);
    EXPECT_EQ(ui_.tabs, std::vector<std::string>{"Start"});
    EXPECT_EQ(ui_.title, "Corrantis: Tarvik-Measurement");
}

TEST_F(Workflow, SettingsUpgradeAndRecentFiles) {
    // A version 1 settings file gets the report path of the Reports folder.
    auto s = app_.Settings();
    EXPECT_EQ(s->GetItemValue("Version", Variant(0)).ToInt32(), 2);
    EXPECT_EQ(s->At("Report")->GetItemValue("ReportPath", Variant("")).ToText(),
              (app_.Folders().reports / "Report.htm").string());
    // Whatever page was up, a failed open with nothing loaded ends on the start page.
    ui_.page = "data";
    EXPECT_FALSE(
        app_.ExecuteWithResult("OpenFile \"" + test::TestPath("none.tds").string() + "\"").result);
    EXPECT_EQ(LastMessage(), "Unable to open file: " + test::TestPath("none.tds").string());
    EXPECT_EQ(ui_.messages.back().caption, "Error opening file");
    EXPECT_EQ(ui_.page, "html:Start.htm");
}

}  // namespace
}  // namespace tarvik
