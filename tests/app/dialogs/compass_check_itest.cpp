// The compass check's model against the simulator on a real pseudo-terminal: two slow turns
// pass, a still or a restless compass does not, Cancel and a missing link say why, and the
// command answers true only for a pass.
#include <gtest/gtest.h>

#include "app/dialogs/compass_check_model.h"
#include "app/dialogs/dialog_context.h"
#include "instrument/recording_status_indicator.h"
#include "support/app_workflow_fixture.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;

class CompassCheck : public AppWorkflowTest {
  protected:
    void SetUp() override {
        AppWorkflowTest::SetUp();
        app_.Execute("Connect");
        ASSERT_TRUE(app_.IsConnected()) << app_.Communicator().LastError();
    }
    void Sim(const std::string& command) {
        ASSERT_EQ(sim_.Control(command).rfind("OK", 0), 0u) << command;
    }
    // Ticks as the dialog's timer does until the condition holds (bounded).
    static bool TickUntil(CompassCheckModel& model, const std::function<bool()>& until) {
        return WaitUntil(
            [&] {
                model.Tick();
                return until();
            },
            60s);
    }
    static bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(CompassCheck, TwoSlowTurnsPassAndTheCheckEndsByItself) {
    const DialogContext context = app_.DialogContextFor(kDialogCompassCalibration);
    CompassCheckModel model(context);
    EXPECT_EQ(model.View().button, "Start");
    Sim("heading 10");
    model.StartFinish();
    ASSERT_TRUE(model.Sampling()) << model.View().result;
    EXPECT_EQ(model.View().close, "Cancel");
    Sim("turn -80");  // anticlockwise, 8 degrees a reading
    ASSERT_TRUE(TickUntil(model, [&] { return !model.Sampling(); }));
    EXPECT_TRUE(model.Passed()) << model.View().result;
    EXPECT_GT(model.Coverage().Turned(), 690.0);
    EXPECT_TRUE(Contains(model.View().result, "Compass check passed"));
    EXPECT_TRUE(Contains(model.View().result, kCalibrationUnchanged));
    EXPECT_TRUE(Contains(model.View().spread, "Heading spread: 0.0 deg")) << model.View().spread;
    for (int turns : model.View().coverage)
        EXPECT_EQ(turns, 2);
    EXPECT_EQ(model.View().button, "Start");
    // The instrument was told to stop: it answers again.
    EXPECT_EQ(sim_.Control("status").rfind("OK state=command", 0), 0u) << sim_.Control("status");
}

TEST_F(CompassCheck, AStillInstrumentDoesNotPassWhenFinished) {
    const DialogContext context = app_.DialogContextFor(kDialogCompassCalibration);
    CompassCheckModel model(context);
    Sim("heading 200");
    model.StartFinish();
    ASSERT_TRUE(TickUntil(model, [&] { return model.Coverage().Count() >= 10; }));
    model.StartFinish();  // Finish
    EXPECT_FALSE(model.Sampling());
    EXPECT_FALSE(model.Passed());
    EXPECT_TRUE(Contains(model.View().result, "(0 of 36 were)")) << model.View().result;
    EXPECT_TRUE(Contains(model.View().result, kCalibrationUnchanged));
    EXPECT_EQ(model.View().coverage[20], 1);
}

TEST_F(CompassCheck, RestlessHeadingsDoNotPass) {
    const DialogContext context = app_.DialogContextFor(kDialogCompassCalibration);
    CompassCheckModel model(context);
    Sim("compassnoise 4");
    model.StartFinish();
    Sim("turn 80");
    ASSERT_TRUE(TickUntil(model, [&] { return !model.Sampling(); }))
        << model.View().progress << " " << model.Coverage().Count();
    EXPECT_FALSE(model.Passed());
    EXPECT_TRUE(Contains(model.View().result, "The headings were not steady"))
        << model.View().result;
}

TEST_F(CompassCheck, CancelASilentCompassAndAPulledCableSayWhy) {
    const DialogContext context = app_.DialogContextFor(kDialogCompassCalibration);
    {
        CompassCheckModel model(context);
        model.StartFinish();
        ASSERT_TRUE(TickUntil(model, [&] { return model.Coverage().Count() >= 2; }));
        model.Close();
        EXPECT_FALSE(model.Passed());
        EXPECT_TRUE(Contains(model.View().result, "The compass check was cancelled."));
    }
    {
        Sim("noheading 1000");
        CompassCheckModel model(context);
        model.StartFinish();
        ASSERT_TRUE(TickUntil(model, [&] { return !model.Sampling(); }));
        EXPECT_TRUE(Contains(model.View().result, "No compass headings came from the instrument."))
            << model.View().result;
    }
    {
        // A silent instrument: the start waits under the progress window, and Cancel there
        // ends the check as cancelled.
        Sim("noheading 0");
        Sim("silent on");
        const auto indicator =
            std::dynamic_pointer_cast<RecordingStatusIndicator>(app_.StatusIndicator());
        ASSERT_NE(indicator, nullptr);
        indicator->CancelAfterPolls(indicator->Polls());
        CompassCheckModel model(context);
        model.StartFinish();
        EXPECT_FALSE(model.Sampling());
        EXPECT_TRUE(Contains(model.View().result, "The compass check was cancelled."))
            << model.View().result;
        EXPECT_EQ(indicator->Texts().back(), CompassReadings::kStartText);
        EXPECT_FALSE(indicator->Visible());
        indicator->CancelAfterPolls(-1);
        Sim("silent off");
    }
    {
        CompassCheckModel model(context);
        model.StartFinish();
        ASSERT_TRUE(TickUntil(model, [&] { return model.Coverage().Count() >= 2; }));
        Sim("hangup");
        ASSERT_TRUE(sim_.WaitExit(10s));
        ASSERT_TRUE(TickUntil(model, [&] { return !model.Sampling(); }));
        EXPECT_TRUE(Contains(model.View().result, "The line to the instrument is gone."))
            << model.View().result;
        model.Close();  // closes without waiting on the line
    }
}

TEST_F(CompassCheck, TheCommandIsTrueOnlyForAPass) {
    app_.Execute("Connect");
    ui_.OnDialog(kDialogCompassCalibration, [](const DialogContext& context) {
        CompassCheckModel model(context);
        model.StartFinish();
        model.Close();  // cancelled at once
        return model.Passed() ? DialogResult::Ok : DialogResult::Cancel;
    });
    CommandRun run = app_.Run("CompassCalibration");
    EXPECT_FALSE(run.value.ToBool()) << run.message;

    ui_.OnDialog(kDialogCompassCalibration, [this](const DialogContext& context) {
        CompassCheckModel model(context);
        model.StartFinish();
        sim_.Control("turn 90");
        EXPECT_TRUE(TickUntil(model, [&] { return !model.Sampling(); }));
        model.Close();
        return model.Passed() ? DialogResult::Ok : DialogResult::Cancel;
    });
    run = app_.Run("CompassCalibration");
    EXPECT_TRUE(run.value.ToBool()) << run.message;
}

TEST(CompassCheckWithoutLink, SaysNoInstrumentIsConnected) {
    DialogContext context;
    CompassCheckModel model(context);
    model.StartFinish();
    EXPECT_FALSE(model.Sampling());
    EXPECT_FALSE(model.Passed());
    EXPECT_TRUE(model.View().result.find("No instrument is connected") != std::string::npos);
    model.Close();
}

}  // namespace
}  // namespace tarvik::test
