// The azimuth dialog's model against the simulator on a real pseudo-terminal: the compass
// sampled through the open link, the circular mean, magnetic and true, skipped readings, a
// pulled cable, and the mean reaching the information panel through the command.
#include <gtest/gtest.h>

#include <cmath>

#include "app/dialogs/azimuth_model.h"
#include "app/dialogs/dialog_context.h"
#include "components/text_format.h"
#include "instrument/recording_status_indicator.h"
#include "support/app_workflow_fixture.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;

class Azimuth : public AppWorkflowTest {
  protected:
    void SetUp() override {
        AppWorkflowTest::SetUp();
        app_.Execute("Connect");
        ASSERT_TRUE(app_.IsConnected()) << app_.Communicator().LastError();
    }
    // Ticks as the dialog's timer does until the model holds `count` headings (bounded).
    static bool TickUntil(AzimuthModel& model, int count) {
        return WaitUntil(
            [&] {
                model.Tick();
                return model.HeadingCount() >= count;
            },
            20s);
    }
    std::string Control(const std::string& command) { return sim_.Control(command); }
};

TEST_F(Azimuth, HeadingsEitherSideOfNorthAverageToNorthAndTheTrueMeanAddsTheDeclination) {
    app_.System().SetMagneticDeclination(12.5);
    const DialogContext context = app_.DialogContextFor(kDialogAzimuth);
    AzimuthModel model(context);
    EXPECT_EQ(model.View().button, "Start");
    ASSERT_EQ(Control("heading 359").rfind("OK", 0), 0u);
    model.StartStop();
    ASSERT_TRUE(model.View().sampling) << LastMessage();
    EXPECT_EQ(model.View().button, "Stop");
    ASSERT_TRUE(TickUntil(model, 5));
    EXPECT_EQ(model.View().current, "359.0");
    ASSERT_EQ(Control("heading 1").rfind("OK", 0), 0u);
    const int before = model.HeadingCount();
    ASSERT_TRUE(TickUntil(model, 2 * before));
    model.StartStop();  // Stop
    EXPECT_FALSE(model.View().sampling);
    EXPECT_EQ(model.View().button, "Start");
    EXPECT_EQ(model.View().current, "1.0");

    // Near north whatever the split of the two headings: never the arithmetic 180.
    const double mean = *model.MagneticMean();
    EXPECT_TRUE(mean < 1.0 || mean > 359.0) << mean;
    const double expected_true = std::fmod(mean + 12.5, 360.0);
    EXPECT_NEAR(*model.TrueMean(), expected_true, 1e-6);
    EXPECT_EQ(model.View().trueMeanLabel, "True Mean Heading (declination 12.50 deg)");
    EXPECT_EQ(model.View().mean, Format("%.1f", mean));

    EXPECT_TRUE(model.Close());
    ASSERT_TRUE(context.outcome.value.IsNumeric());
    EXPECT_NEAR(context.outcome.value.ToDouble(), expected_true, 1e-6);
    EXPECT_TRUE(ui_.messages.empty()) << LastMessage();
}

TEST_F(Azimuth, ReadingsWithoutAHeadingAreSkippedNotAveragedAsNorth) {
    ASSERT_EQ(Control("heading 90").rfind("OK", 0), 0u);
    ASSERT_EQ(Control("noheading 15").rfind("OK", 0), 0u);
    const DialogContext context = app_.DialogContextFor(kDialogAzimuth);
    AzimuthModel model(context);
    model.StartStop();
    ASSERT_TRUE(TickUntil(model, 5));
    EXPECT_NEAR(*model.MagneticMean(), 90.0, 1e-6);
    EXPECT_TRUE(model.Close());
}

// A new Start begins a new average; the mean of the last run is what Close yields.
TEST_F(Azimuth, EachStartBeginsANewAverage) {
    const DialogContext context = app_.DialogContextFor(kDialogAzimuth);
    AzimuthModel model(context);
    ASSERT_EQ(Control("heading 200").rfind("OK", 0), 0u);
    model.StartStop();
    ASSERT_TRUE(TickUntil(model, 3));
    model.StartStop();
    ASSERT_EQ(Control("heading 20").rfind("OK", 0), 0u);
    model.StartStop();
    EXPECT_EQ(model.HeadingCount(), 0);
    EXPECT_EQ(model.View().mean, "");
    ASSERT_TRUE(TickUntil(model, 3));
    EXPECT_TRUE(model.Close());
    EXPECT_NEAR(context.outcome.value.ToDouble(), 20.0, 1e-6);
}

TEST_F(Azimuth, ClosingWithAPulledCableSaysSoOnceThenClosesKeepingTheMean) {
    ASSERT_EQ(Control("heading 123.4").rfind("OK", 0), 0u);
    const DialogContext context = app_.DialogContextFor(kDialogAzimuth);
    AzimuthModel model(context);
    model.StartStop();
    ASSERT_TRUE(TickUntil(model, 3));
    ASSERT_EQ(Control("hangup").rfind("OK", 0), 0u);
    ASSERT_TRUE(sim_.WaitExit(10s));
    model.Tick();  // the line is gone: no throw, and what came stays
    EXPECT_NE(model.View().status.find("gone"), std::string::npos) << model.View().status;

    EXPECT_FALSE(model.Close());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Unable to stop sampling compass heading.");
    EXPECT_EQ(ui_.messages[0].caption, "Compass error");
    EXPECT_FALSE(model.View().sampling);  // the timer stays stopped
    EXPECT_TRUE(context.outcome.value.IsEmpty());

    EXPECT_TRUE(model.Close());
    EXPECT_EQ(ui_.messages.size(), 1u);
    EXPECT_NEAR(context.outcome.value.ToDouble(), 123.4, 1e-6);
}

// The start and the stop wait on a silent instrument under the progress window; Cancel at either
// says nothing in a box, a cancelled stop is told in the status line and lets Close close with
// the mean, and an output left running does not keep the next dialog's Start from sampling.
TEST_F(Azimuth, CancelAtTheProgressWindowEndsAWaitOnASilentCompassWithNoBox) {
    const auto indicator =
        std::dynamic_pointer_cast<RecordingStatusIndicator>(app_.StatusIndicator());
    ASSERT_NE(indicator, nullptr);
    ASSERT_EQ(Control("heading 77").rfind("OK", 0), 0u);
    {
        const DialogContext context = app_.DialogContextFor(kDialogAzimuth);
        AzimuthModel model(context);
        const std::size_t shown = indicator->Texts().size();  // the connect's steps
        model.StartStop();
        ASSERT_TRUE(TickUntil(model, 3));
        EXPECT_EQ(indicator->Texts().size(), shown);  // a prompt instrument shows no window

        ASSERT_EQ(Control("silent on"), "OK silent=on");
        indicator->CancelAfterPolls(indicator->Polls());  // at the first poll once it shows
        model.StartStop();                                // Stop
        ASSERT_EQ(indicator->Texts().size(), shown + 1);
        EXPECT_EQ(indicator->Texts().back(), CompassReadings::kStopText);
        EXPECT_FALSE(indicator->Visible());
        EXPECT_TRUE(ui_.messages.empty()) << LastMessage();
        EXPECT_FALSE(model.View().sampling);
        EXPECT_NE(model.View().status.find("did not stop"), std::string::npos)
            << model.View().status;
        EXPECT_TRUE(model.Close());
        EXPECT_NEAR(context.outcome.value.ToDouble(), 77.0, 1e-6);
    }
    {
        const DialogContext context = app_.DialogContextFor(kDialogAzimuth);
        AzimuthModel model(context);
        model.StartStop();  // Start, still silent
        EXPECT_EQ(indicator->Texts().back(), CompassReadings::kStartText);
        EXPECT_FALSE(indicator->Visible());
        EXPECT_TRUE(ui_.messages.empty()) << LastMessage();
        EXPECT_FALSE(model.View().sampling);

        // It hears again, its compass output still running from the stop it did not hear.
        ASSERT_EQ(Control("silent off"), "OK silent=off");
        indicator->CancelAfterPolls(-1);
        ASSERT_EQ(Control("heading 200").rfind("OK", 0), 0u);
        model.StartStop();
        ASSERT_TRUE(model.View().sampling) << LastMessage();
        ASSERT_TRUE(TickUntil(model, 3));
        EXPECT_EQ(model.View().current, "200.0");
        EXPECT_TRUE(model.Close());
        EXPECT_TRUE(ui_.messages.empty()) << LastMessage();
    }
    EXPECT_EQ(Control("status").rfind("OK state=command", 0), 0u);
}

TEST_F(Azimuth, TheCommandPutsTheTrueMeanInThePanelAndAnEmptyRunLeavesItAlone) {
    app_.System().SetProfilesPerBurst(2);
    app_.Execute("StartMeasurement");
    ASSERT_EQ(Stage(), 0);
    app_.System().SetMagneticDeclination(-3.0);
    app_.Information().Fill();
    app_.Information().Values().azimuth = "45.00";
    ASSERT_EQ(Control("heading 1").rfind("OK", 0), 0u);

    // Closed before any heading: nothing comes back and the box keeps what it holds.
    ui_.OnDialog(kDialogAzimuth, [](const DialogContext& context) {
        AzimuthModel model(context);
        return model.Close() ? DialogResult::Cancel : DialogResult::Ok;
    });
    EXPECT_EQ(app_.Run("ShowAzimuthDialog").status, CommandStatus::Done);
    EXPECT_EQ(app_.Information().Values().azimuth, "45.00");

    ui_.OnDialog(kDialogAzimuth, [this](const DialogContext& context) {
        AzimuthModel model(context);
        model.StartStop();
        EXPECT_TRUE(TickUntil(model, 4));
        return model.Close() ? DialogResult::Ok : DialogResult::Cancel;
    });
    const CommandRun run = app_.Run("ShowAzimuthDialog");
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_NEAR(run.value.ToDouble(), 358.0, 1e-6);
    EXPECT_EQ(app_.Information().Values().azimuth, "358.00");
    // Stored as typed on Enter.
    ASSERT_TRUE(app_.Information().Apply());
    EXPECT_EQ(app_.System().SettingsAs<double>("SiteInformation", "TransectAzimuthInDegrees", 0.0),
              358.0);
}

TEST_F(Azimuth, TheCompassIsNotReadWhileTheInstrumentCollects) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({}));
    app_.System().SetProfilesPerBurst(1000);  // a station that goes on collecting
    EnterAt(4.0);
    ASSERT_EQ(Stage(), 5);
    ASSERT_TRUE(app_.Communicator().Collecting());
    ui_.OnDialog(kDialogAzimuth, [](const DialogContext&) {
        ADD_FAILURE() << "opened while collecting";
        return DialogResult::Cancel;
    });
    ui_.OnDialog(kDialogCompassCalibration, [](const DialogContext&) {
        ADD_FAILURE() << "opened while collecting";
        return DialogResult::Cancel;
    });
    for (const char* command : {"ShowAzimuthDialog", "CompassCalibration"}) {
        const CommandRun run = app_.Run(command);
        EXPECT_FALSE(run.result) << command;
        EXPECT_EQ(LastMessage(), "The compass cannot be read while the instrument collects data.");
    }
    EXPECT_TRUE(app_.Communicator().Collecting());
}

// Without a link the dialog opens and closes; Start says the compass cannot be sampled.
TEST(AzimuthWithoutLink, StartSaysSoAndCloseYieldsNothing) {
    ScriptedUserInterface ui;
    DialogContext context;
    context.ui = &ui;
    AzimuthModel model(context);
    model.StartStop();
    EXPECT_FALSE(model.View().sampling);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Unable to sample compass heading.");
    EXPECT_EQ(ui.messages[0].caption, "Compass error");
    EXPECT_TRUE(model.Close());
    EXPECT_TRUE(context.outcome.value.IsEmpty());
}

}  // namespace
}  // namespace tarvik::test
