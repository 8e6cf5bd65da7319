// Each processing dialog changes a simulated measurement's stored discharge exactly as the
// command-line reprocess does with the same settings: both files are read back and their
// station discharges compared bit for bit.
#include <gtest/gtest.h>

#include <functional>

#include "app/application.h"
#include "app/dialogs/dialog_context.h"
#include "app/dialogs/extrapolation_model.h"
#include "app/dialogs/snr_threshold_model.h"
#include "app/dialogs/sound_speed_model.h"
#include "app/scripted_user_interface.h"
#include "export/orv_exporter_values.h"
#include "file/work_session.h"
#include "support/run_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

const std::string kCli = test::BuiltProgram("tools/tarvik-cli/tarvik-cli").string();

std::vector<double> StationDischarges(const std::filesystem::path& file) {
    WorkSession session;
    EXPECT_TRUE(session.OpenFile(file.string())) << file;
    return ExportStations(session.Data()).Column("DischargeTotal", ExportUnit::Storage).values;
}

class ProcessingDialogsAsReprocess : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto run =
            test::RunProcess({kCli, "simulate", "--stations", "8", "--profiles", "4", "--speed",
                              "1000", "--seed", "5", "--shallow-water", "-o", original_.string()},
                             std::chrono::minutes(5));
        ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
        app_.Initialise();
    }

    // The dialog `id` run by the operator's `edit` on a copy opened in the program and saved,
    // against `tarvik-cli reprocess` with `sets` on another copy.
    void ExpectSameAsReprocess(int id, const std::string& command,
                               std::function<void(const DialogContext&)> edit,
                               const std::vector<std::string>& sets, int unitSystem = 1) {
        const auto edited = test::TestPath("edited.tds");
        const auto reprocessed = test::TestPath("reprocessed.tds");
        std::filesystem::copy_file(original_, edited,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(app_.Run("OpenFile \"" + edited.string() + "\"").status, CommandStatus::Done);
        app_.System().SetUnitSystem(static_cast<std::int16_t>(unitSystem));
        ui_.OnDialog(id, [edit](const DialogContext& context) {
            edit(context);
            return DialogResult::Ok;
        });
        const CommandRun run = app_.Run(command);
        ASSERT_EQ(run.status, CommandStatus::Done) << run.message;
        ASSERT_TRUE(app_.Data().Changed());
        app_.System().SetUnitSystem(1);
        ASSERT_EQ(app_.Run("SaveFile").status, CommandStatus::Done);

        std::vector<std::string> args = {kCli, "reprocess", original_.string(), "-o",
                                         reprocessed.string()};
        for (const std::string& set : sets) {
            args.push_back("--set");
            args.push_back(set);
        }
        const auto cli = test::RunProcess(args);
        ASSERT_EQ(cli.exit_code, 0) << cli.err;

        const std::vector<double> expected = StationDischarges(reprocessed);
        EXPECT_NE(expected, StationDischarges(original_));  // the settings change something
        EXPECT_EQ(StationDischarges(edited), expected);     // exactly, station by station
    }

    const std::filesystem::path original_ = test::TestPath("creek.tds");
    ScriptedUserInterface ui_;
    Application app_{ui_, Application::Options{test::TestDir(), test::TestDir(), nullptr}};
};

TEST_F(ProcessingDialogsAsReprocess, SnrThreshold) {
    ExpectSameAsReprocess(kDialogSnrThreshold, "ShowSNRCutoff",
                          [](const DialogContext& context) {
                              SnrThresholdModel model(context);
                              EXPECT_EQ(model.Save({"55.5"}), std::nullopt);
                          },
                          {"Processing/SnrThreshold=55.5"});
}

TEST_F(ProcessingDialogsAsReprocess, Extrapolation) {
    ExpectSameAsReprocess(kDialogExtrapolation, "ShowProfileExtrapolation",
                          [](const DialogContext& context) {
                              ExtrapolationModel model(context);
                              ExtrapolationValues v = model.Load();
                              v.topBottom = 1;
                              v.topFit = 0;
                              v.bottomExponent = "0.1";
                              v.bottomRange = 1;
                              v.bottomCells = "3";
                              v.discard = 0;
                              v.discardCells = "2";
                              v.shallowWater = false;
                              EXPECT_EQ(model.Save(v), std::nullopt);
                          },
                          {"Processing/ProfileExtrapolation/SameTopBottom=1",
                           "Processing/ProfileExtrapolation/TopFitType=0",
                           "Processing/ProfileExtrapolation/BottomExponent=0.1",
                           "Processing/ProfileExtrapolation/BottEntireProfile=1",
                           "Processing/ProfileExtrapolation/NumBottomCells=3",
                           "Processing/ProfileExtrapolation/DiscardType=0",
                           "Processing/ProfileExtrapolation/DiscardCells=2",
                           "Processing/ProfileExtrapolation/UseShallowWater=0"});
}

// Typed in degrees Fahrenheit, stored in Celsius.
TEST_F(ProcessingDialogsAsReprocess, SoundSpeed) {
    ExpectSameAsReprocess(
        kDialogSoundSpeed, "ShowSoundSpeed",
        [](const DialogContext& context) {
            ASSERT_NE(context.unitSystem, 1);
            SoundSpeedModel model(context);
            EXPECT_EQ(model.Save({1, "35", 1, "50.0"}), std::nullopt);
        },
        {"Processing/SalinityCorrectionMode=1", "Processing/CorrectedSalinity=35",
         "Processing/TemperatureCorrectionMode=1", "Processing/CorrectedTemperature=10"},
        0);
}

}  // namespace
}  // namespace tarvik
