// The dialogs' draft and commit on a real measurement file, and the dialog commands through
// the scripted user interface: each command test runs the dialog's model, no window.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/dialogs/dialog_context.h"
#include "app/dialogs/settings_draft.h"
#include "app/dialogs/snr_threshold_model.h"
#include "app/scripted_user_interface.h"
#include "export/orv_exporter_values.h"
#include "processing/sample_data_event.h"
#include "support/test_dir.h"
#include "test_data/measurement_file_sample.h"

namespace tarvik {
namespace {

double ValidCells(const COrvProcessedData& data) {
    return ExportStations(data).Column("TotalValidCells", ExportUnit::Storage).Sum();
}

// A station ending while the dialog is open changes the live trees; the commit keeps that and
// writes only what the dialog edited.
TEST(SettingsDraft, CommitsOnlyTheKeysItEdited) {
    COrvSystem live;
    live.SetPlayStatus(0);
    live.SetNumberOfCells(10);
    const CollectionPtr root = live.Settings();
    SettingsDraft draft(live);
    draft.System().SetSnrThreshold(7.5);
    live.SetPlayStatus(1);
    live.SetFileStatus(1);
    EXPECT_EQ(draft.Store(), 1u);
    EXPECT_EQ(live.SnrThreshold(), 7.5);
    EXPECT_EQ(live.PlayStatus(), 1);
    EXPECT_EQ(live.FileStatus(), 1);
    EXPECT_EQ(live.Settings(), root);
    EXPECT_EQ(draft.Store(), 0u);  // nothing edited since
    // Reload takes what is stored; an edit not stored is gone.
    draft.System().SetNumberOfCells(15);
    draft.Reload();
    EXPECT_EQ(draft.System().NumberOfCells(), 10);
    EXPECT_EQ(draft.System().PlayStatus(), 1);
}

class DialogCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        app_.Initialise();
        const std::string path = test::TestPath("river.tds").string();
        {
            WorkSession writer;
            BuildSampleMeasurement(writer, {.stations = 6, .profilesPerStation = 4, .cells = 12});
            ASSERT_TRUE(writer.File().SaveMeasurement(path, false));
        }
        ASSERT_EQ(app_.Run("OpenFile \"" + path + "\"").status, CommandStatus::Done);
        ASSERT_FALSE(app_.Data().Changed());
        cookie_ = app_.Data().Events().Advise([this](int code, std::int32_t, std::int32_t) {
            reloads_ += code == kEventDataSet ? 1 : 0;
            return 0;
        });
        ui_.messages.clear();
    }
    void TearDown() override { app_.Data().Events().Unadvise(cookie_); }

    // The SNR dialog: the threshold typed, then Apply or OK, then how the operator ends it.
    void ScriptSnr(std::string typed, DialogResult ending) {
        ui_.OnDialog(kDialogSnrThreshold, [typed, ending](const DialogContext& context) {
            SnrThresholdModel model(context);
            SnrThresholdValues values = model.Load();
            values.threshold = typed;
            EXPECT_EQ(model.Save(values), std::nullopt);
            context.outcome.applied = ending != DialogResult::Ok;
            return ending;
        });
    }

    ScriptedUserInterface ui_;
    Application app_{ui_, Application::Options{test::TestDir(), test::TestDir(), nullptr}};
    int cookie_ = 0;
    int reloads_ = 0;
};

TEST_F(DialogCommands, ApplyThenCancelKeepsTheApplyReprocessedOnce) {
    const double before = ValidCells(app_.Data());
    ScriptSnr("60", DialogResult::Cancel);
    const CommandRun run = app_.Run("ShowSNRCutoff");
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_EQ(app_.System().SnrThreshold(), 60.0);
    EXPECT_LT(ValidCells(app_.Data()), before);
    EXPECT_EQ(reloads_, 1);
    // Reviewing a stored measurement: closing it now asks to save the change.
    EXPECT_TRUE(app_.Data().Changed());
}

TEST_F(DialogCommands, TheVelocityReferenceMarksTheMeasurementModified) {
    EXPECT_EQ(app_.Run("VelocityReferenceBottomTrack").status, CommandStatus::Done);
    EXPECT_EQ(app_.System().VelocityReference(), 1);
    EXPECT_EQ(reloads_, 1);
    EXPECT_TRUE(app_.Data().Changed());

    // No processing references the GPS: the command says so and changes nothing.
    const CommandRun gps = app_.Run("VelocityReferenceGps");
    EXPECT_EQ(gps.status, CommandStatus::Failed);
    EXPECT_EQ(gps.message,
              "The GPS velocity reference is not available yet in this version: the velocities "
              "stay referenced to the system or to the bottom track.");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, gps.message);
    EXPECT_EQ(app_.System().VelocityReference(), 1);
    EXPECT_EQ(reloads_, 1);
}

TEST_F(DialogCommands, ASaveRefusedAtItsFieldCommitsNothing) {
    struct Case {
        const char* typed;
        bool refused;
        double stored;
    };
    const Case cases[] = {
        {"abc", false, 0.0}, {"12.5 dB", false, 12.5}, {"1e999", true, 3.0},
        {"150", true, 3.0},  {"-1", true, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        app_.System().SetSnrThreshold(3.0);
        DialogContext context = app_.DialogContextFor(kDialogSnrThreshold);
        SnrThresholdModel model(context);
        EXPECT_EQ(model.Load().threshold, "3.0");
        const SaveResult problem = model.Save({c.typed});
        EXPECT_EQ(problem.has_value(), c.refused);
        if (problem) {
            EXPECT_EQ(problem->control, kSnrThresholdEdit);
        }
        EXPECT_EQ(app_.System().SnrThreshold(), c.stored);
    }
}

TEST_F(DialogCommands, ADialogNotBuiltFailsWithItsReasonAndNoBoxOverAutomation) {
    ui_.MarkDialogUnavailable(kDialogRating);
    const std::string reason = "This dialog (113) is not available yet in this version.";
    const CommandRun told = app_.Run("ShowDischargeRatingDialog");
    EXPECT_EQ(told.status, CommandStatus::Failed);
    EXPECT_EQ(told.message, reason);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, reason);

    const CommandRun client = app_.RunUnattended("ShowDischargeRatingDialog");
    EXPECT_EQ(client.status, CommandStatus::Failed);
    EXPECT_EQ(client.message, reason);
    EXPECT_EQ(ui_.messages.size(), 1u);
}

TEST_F(DialogCommands, TheSetupCommandsOffTheirTabFailAndSayWhy) {
    for (const char* command :
         {"ShowSystemSettingsDialog", "ShowDataCollectionDialog", "SetSystemTime"}) {
        SCOPED_TRACE(command);
        const CommandRun run = app_.Run(command);
        EXPECT_EQ(run.status, CommandStatus::Failed);
        EXPECT_EQ(run.message, "This command is available on the System Settings tab only.");
    }
    EXPECT_TRUE(ui_.messages.empty());
    for (const std::string& call : ui_.calls)
        EXPECT_EQ(call.rfind("RunDialog", 0), std::string::npos) << call;
}

}  // namespace
}  // namespace tarvik
