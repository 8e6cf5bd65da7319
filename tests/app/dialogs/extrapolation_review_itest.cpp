// The fit review of the extrapolation dialog on a measurement under ice and slush made against
// the simulator: what it shows for the settings in the controls, and that its button followed by
// OK stores exactly what `tarvik-cli reprocess --suggest-extrapolation -o` stores.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/dialogs/dialog_context.h"
#include "app/dialogs/extrapolation_model.h"
#include "app/dialogs/extrapolation_review_model.h"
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

ExtrapolationSettings Settings(const std::variant<ExtrapolationSettings, FieldProblem>& edited) {
    EXPECT_TRUE(std::holds_alternative<ExtrapolationSettings>(edited));
    return std::holds_alternative<ExtrapolationSettings>(edited)
               ? std::get<ExtrapolationSettings>(edited)
               : ExtrapolationSettings{};
}

class ExtrapolationReviewDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto run = test::RunProcess(
            {kCli, "simulate", "--river", test::DataPath("rivers/frozen_river.json").string(),
             "--stations", "14", "--profiles", "5", "--speed", "1000", "--seed", "5", "-o",
             original_.string()},
            std::chrono::minutes(5));
        ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
        app_.Initialise();
    }

    const std::filesystem::path original_ = test::TestPath("frozen.tds");
    ScriptedUserInterface ui_;
    Application app_{ui_, Application::Options{test::TestDir(), test::TestDir(), nullptr}};
};

TEST_F(ExtrapolationReviewDialog, TheBestFitGoesIntoTheControlsAndOkStoresWhatTheToolStores) {
    const auto edited = test::TestPath("edited.tds");
    std::filesystem::copy_file(original_, edited);
    ASSERT_EQ(app_.Run("OpenFile \"" + edited.string() + "\"").status, CommandStatus::Done);
    ui_.OnDialog(kDialogExtrapolation, [](const DialogContext& context) {
        ExtrapolationModel model(context);
        const ExtrapolationReviewModel review(context.data);
        ExtrapolationValues v = model.Load();
        const ExtrapolationSettings stored = Settings(model.Edited(v));

        // The stored default against the best fit; the operator decides.
        ExtrapolationReviewView shown = review.View(stored);
        EXPECT_TRUE(shown.current.starts_with("These settings: residual ")) << shown.current;
        EXPECT_TRUE(shown.best.starts_with("Best fit: top ")) << shown.best;
        EXPECT_TRUE(shown.useBestEnabled);
        EXPECT_EQ(review.View(std::nullopt).current, "These settings: correct the entry first");
        EXPECT_FALSE(review.View(std::nullopt).useBestEnabled);

        // What the controls say is judged as it changes: another exponent, another residual.
        ExtrapolationValues other = v;
        other.topExponent = "0.5";
        EXPECT_NE(review.View(Settings(model.Edited(other))).current, shown.current);

        // The button: the best fit into the controls, the discard settings as they were.
        v.discardPercent = "10";
        v = model.ValuesOf(review.WithBest(Settings(model.Edited(v))), v);
        const ExtrapolationSettings best = Settings(model.Edited(v));
        EXPECT_TRUE(SameLaws(best, review.Review().suggested));
        EXPECT_EQ(best.discardPercent, 10.0);
        shown = review.View(best);
        EXPECT_FALSE(shown.useBestEnabled);
        EXPECT_EQ(shown.current,
                  "These settings: residual " +
                      shown.best.substr(shown.best.rfind(' ', shown.best.size() - 3) + 1));
        EXPECT_EQ(model.Save(v), std::nullopt);
        return DialogResult::Ok;
    });
    const CommandRun run = app_.Run("ShowProfileExtrapolation");
    ASSERT_EQ(run.status, CommandStatus::Done) << run.message;
    ASSERT_EQ(app_.Run("SaveFile").status, CommandStatus::Done);

    const auto suggested = test::TestPath("suggested.tds");
    const auto cli = test::RunProcess({kCli, "reprocess", original_.string(),
                                       "--suggest-extrapolation", "-o", suggested.string()});
    ASSERT_EQ(cli.exit_code, 0) << cli.err;
    const std::vector<double> expected = StationDischarges(suggested);
    EXPECT_NE(expected, StationDischarges(original_));
    EXPECT_EQ(StationDischarges(edited), expected);  // exactly, station by station
}

TEST(ExtrapolationReviewWithoutMeasurement, SaysSoAndOffersNothing) {
    const ExtrapolationReviewModel review(nullptr);
    const ExtrapolationReviewView v = review.View(ExtrapolationSettings{});
    EXPECT_EQ(v.best, "No measurement is open.");
    EXPECT_FALSE(v.useBestEnabled);
    EXPECT_EQ(review.WithBest(ExtrapolationSettings{}), ExtrapolationSettings{});
}

}  // namespace
}  // namespace tarvik
