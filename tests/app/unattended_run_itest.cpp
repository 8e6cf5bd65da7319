// Commands run for an automation client: nothing waits on the window. Messages come back in the
// answer instead of a box, a command that needs a question answered stops before acting, and a
// call that arrives while another command runs is answered busy and runs nothing.
#include <gtest/gtest.h>

#include "support/in_memory_workflow_fixture.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

class UnattendedRun : public test::InMemoryWorkflowTest {
  protected:
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(UnattendedRun, AFailedOpenAnswersWithItsReasonsAndLeavesTheRecording) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string missing = test::TestPath("missing.tds").string();
    ui_.messages.clear();
    const CommandRun run = app_.RunUnattended("OpenFile \"" + missing + "\"");
    EXPECT_EQ(run.status, CommandStatus::Failed);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(Has(run.message, "Error opening '" + missing + "'")) << run.message;
    EXPECT_TRUE(Has(run.message, "\nNo such file or directory\n")) << run.message;
    EXPECT_TRUE(Has(run.message, "Unable to open file: " + missing)) << run.message;
    EXPECT_TRUE(ui_.messages.empty());  // no box waits for anyone
    EXPECT_TRUE(app_.IsConnected());
    EXPECT_EQ(Stations(), 2);
}

TEST_F(UnattendedRun, ACommandThatWouldAskStopsBeforeActing) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string recording = Recording();
    app_.Data().SetChanged(true);
    const struct {
        const char* command;
        const char* question;
    } cases[] = {
        {"Disconnect", "Are you sure you want to cancel data collection?"},
        // Ending the program while a measurement is recorded asks that first.
        {"ExitApplication", "Are you sure you want to cancel data collection?"},
        {"OpenFile", "Select data file"},
        {"StartMeasurement", "A measurement is being recorded to "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ui_.messages.clear();
        const CommandRun run = app_.RunUnattended(c.command);
        EXPECT_EQ(run.status, CommandStatus::Failed);
        EXPECT_FALSE(run.result);
        EXPECT_TRUE(Has(run.message, std::string("needs an answer in the window: ") + c.question))
            << run.message;
        EXPECT_TRUE(ui_.messages.empty());
        EXPECT_FALSE(ui_.quit);
        EXPECT_TRUE(app_.IsConnected());
        EXPECT_EQ(Stations(), 2);
        EXPECT_EQ(Recording(), recording);
    }
    // The window's own commands still ask.
    ui_.QueueAnswer(MessageAnswer::No);
    EXPECT_FALSE(app_.Run("Disconnect").result);
    EXPECT_EQ(LastMessage(), "Are you sure you want to cancel data collection?");
}

TEST_F(UnattendedRun, ACallWhileACommandRunsIsBusyAndRunsNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    app_.StationPanel().Fill();
    CommandRun inner;
    // Called from inside StartStation, as a call arriving while the command waits would be.
    ui_.on_timer_start = [&] { inner = app_.RunUnattended("ShowStartPage"); };
    EXPECT_EQ(app_.Run("OkNewStation").status, CommandStatus::Done);
    ui_.on_timer_start = nullptr;
    EXPECT_EQ(inner.status, CommandStatus::Busy);
    EXPECT_FALSE(inner.result);
    EXPECT_EQ(inner.message, "busy: another command is running");
    EXPECT_EQ(ui_.page, "results:5");
    ASSERT_NO_FATAL_FAILURE(Collect());
    // Once it is done, the next call runs.
    EXPECT_EQ(app_.RunUnattended("ShowStartPage").status, CommandStatus::Done);
    EXPECT_EQ(ui_.page, "html:Start.htm");
}

// A command that opens a dialog answers at once, before the dialog opens: the caller has it
// run again in the window. What can be refused without the dialog still is.
TEST_F(UnattendedRun, ADialogCommandAnswersBeforeItsDialogAndIsRunAgainInTheWindow) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const struct {
        const char* command;
        const char* shown;  // what the window run shows
    } cases[] = {
        {"ShowSNRCutoff", "RunDialog 119"},
        {"ShowAllSettings", "ShowSettingsTree Application Settings"},
        {"HelpAbout", "ShowHtmlDialog "},
        {"Print", "PrintVisiblePage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const auto shown = [&] {
            for (const std::string& call : ui_.calls)
                if (call.rfind(c.shown, 0) == 0)
                    return true;
            return false;
        };
        ui_.calls.clear();
        const CommandRun run = app_.RunUnattended(c.command);
        EXPECT_EQ(run.status, CommandStatus::Done);
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(run.left_to_window);
        EXPECT_FALSE(shown());
        const CommandRun window = app_.Run(c.command);
        EXPECT_FALSE(window.left_to_window);
        EXPECT_TRUE(shown());
        EXPECT_TRUE(app_.IsConnected());
    }

    // Refused in the answer, nothing left to the window.
    ui_.MarkDialogUnavailable(kDialogSnrThreshold);
    app_.Settings()->CreateNode("Report")->SetItem(
        "ReportPath", Variant(test::TestPath("no-report.htm").string()));
    const struct {
        const char* command;
        const char* reason;
    } refused[] = {
        {"ShowSNRCutoff", "This dialog (119) is not available yet in this version."},
        {"ShowSystemSettingsDialog", "This command is available on the System Settings tab only."},
        {"ViewReport", "Unable to display report."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.command);
        ui_.calls.clear();
        ui_.messages.clear();
        const CommandRun run = app_.RunUnattended(c.command);
        EXPECT_EQ(run.status, CommandStatus::Failed);
        EXPECT_FALSE(run.left_to_window);
        EXPECT_TRUE(Has(run.message, c.reason)) << run.message;
        EXPECT_TRUE(ui_.messages.empty());
        for (const std::string& call : ui_.calls)
            EXPECT_EQ(call.rfind("RunDialog", 0), std::string::npos) << call;
    }
}

}  // namespace
}  // namespace tarvik
