// The measurement information panel: values in display units, its buttons while measuring and
// while reviewing, and going back.
#include <gtest/gtest.h>

#include "support/app_workflow_fixture.h"

namespace tarvik {
namespace {

// The tests type texts into the panel's values and send Enter or Escape through the application,
// then check the stored settings, the workflow stage and the page shown.
class InformationPanel : public test::AppWorkflowTest {
  protected:
    // The fallback of -1.0 is returned for a missing item, so a check against 0.0 below also
    // proves that the item exists.
    double Stored(const char* key) {
        return app_.System().SettingsAs<double>("SiteInformation", key, -1.0);
    }
};

TEST_F(InformationPanel, EnglishRatedDischargeAndAzimuthAreStoredRounded) {
    // Unit system 0 selects English units, which is why the label below reads cfs.
    app_.Settings()->CreateNode("Display")->SetItem("UnitSystem", Variant(std::uint8_t{0}));
    ASSERT_NO_FATAL_FAILURE(Start());
    InformationPanelModel& panel = app_.Information();
    panel.Fill();
    const InformationView& v = panel.View();
    EXPECT_EQ(v.ratedDischargeLabel, "Rated Discharge (cfs)");
    EXPECT_EQ(v.leftText, "START TRANSECT (Enter)");
    EXPECT_EQ(v.rightText, "GO BACK (Escape)");
    EXPECT_TRUE(v.buttonsVisible);
    EXPECT_TRUE(v.getAzimuthVisible);
    EXPECT_FALSE(v.qualityEnabled);

    panel.Values().ratedDischarge = "100";
    panel.Values().azimuth = "12.345";
    panel.Values().siteName = "Demo Creek";
    app_.ResultsEnter();
    ASSERT_EQ(Stage(), 1);
    // 100 cfs is 2.83168 cubic metres per second, kept to four decimals as 2.8317. The azimuth
    // keeps two decimals, so 12.345 becomes 12.35.
    EXPECT_DOUBLE_EQ(Stored("RatedDischargeInM3"), 2.8317);
    EXPECT_DOUBLE_EQ(Stored("TransectAzimuthInDegrees"), 12.35);
    // Filling again replaces the typed texts with the stored values: 2.8317 converts back to
    // 100.0007 cfs and shows as 100.00, so the rounding does not show in the display.
    panel.Fill();
    EXPECT_EQ(panel.Values().ratedDischarge, "100.00");
    EXPECT_EQ(panel.Values().azimuth, "12.35");
    EXPECT_EQ(panel.Values().siteName, "Demo Creek");
    EXPECT_FALSE(app_.Data().Changed());  // measuring: the workflow saves
}

TEST_F(InformationPanel, MeasurementNumberOutOfRangeIsRefused) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // A known 5 is stored first, so a refused entry can be told both from an overwritten number
    // and from the -1 fallback.
    app_.System().SetSettingsValue("SiteInformation", "MeasurementNumber",
                                   Variant(std::int16_t{5}));
    InformationPanelModel& panel = app_.Information();
    panel.Fill();
    // A valid change is made beside the bad number to show that a refusal holds back the whole
    // entry: the stored site name must stay empty.
    panel.Values().siteName = "Kept back";
    const auto number = [&] {
        return app_.System().SettingsAs<std::int16_t>("SiteInformation", "MeasurementNumber", -1);
    };
    // 40000 would wrap to -25536 in the 16-bit field and 1.7 would lose its fraction.
    for (const char* typed : {"40000", "1.7", "-3", "32768"}) {
        // Clearing the messages makes sure that the one checked comes from this attempt and not
        // from the previous value.
        ui_.messages.clear();
        panel.Values().measurementNumber = typed;
        app_.ResultsEnter();
        EXPECT_EQ(LastMessage(), "The measurement number must be a whole number\nfrom 0 to 32767.")
            << typed;
        EXPECT_EQ(LastCaption(), "Measurement #") << typed;
        EXPECT_EQ(Stage(), 0) << typed;
        EXPECT_EQ(number(), 5) << typed;
        EXPECT_EQ(app_.System().SettingsAs<std::string>("SiteInformation", "SiteName", ""), "")
            << typed;
    }
    // The highest accepted number, one below the refused 32768; accepting it also moves the
    // workflow on to stage 1.
    panel.Values().measurementNumber = "32767";
    app_.ResultsEnter();
    ASSERT_EQ(Stage(), 1);
    EXPECT_EQ(number(), 32767);
}

TEST_F(InformationPanel, GoingBackFromTheStartAsksFirst) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // The answer has to be queued before Escape, because the question is asked and answered within
    // that call. No leaves the stage and the page as they were.
    ui_.QueueAnswer(MessageAnswer::No);
    Escape();
    EXPECT_EQ(LastMessage(), "Are you sure you want to cancel the measurement?");
    EXPECT_EQ(LastCaption(), "Cancel Measurement?");
    EXPECT_EQ(Stage(), 0);
    EXPECT_EQ(ui_.page, "results:0");
    ui_.QueueAnswer(MessageAnswer::Yes);
    Escape();
    EXPECT_EQ(ui_.page, "html:Connection.htm");
}

// Reviewing a finished measurement: the buttons appear with an edit; Discard restores.
TEST_F(InformationPanel, ReviewEditsNeedAnEditAndCanBeDiscarded) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    const std::string file = Recording();
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.Execute("Disconnect");
    ASSERT_TRUE(app_.ExecuteWithResult("OpenFile \"" + file + "\"").result);
    app_.Execute("ShowResultsPage 0");
    InformationPanelModel& panel = app_.Information();
    panel.Fill();
    EXPECT_FALSE(panel.View().buttonsVisible);
    EXPECT_TRUE(panel.View().qualityEnabled);
    EXPECT_FALSE(panel.View().getAzimuthVisible);

    // Changing a value does not count as an edit by itself. Until Edited() is called, Apply()
    // returns false and stores nothing.
    panel.Values().azimuth = "-12.345";
    EXPECT_FALSE(panel.Apply());  // no edit seen yet
    EXPECT_DOUBLE_EQ(Stored("TransectAzimuthInDegrees"), 0.0);

    panel.Edited();
    EXPECT_TRUE(panel.View().buttonsVisible);
    EXPECT_EQ(panel.View().leftText, "UPDATE (Enter)");
    EXPECT_EQ(panel.View().rightText, "DISCARD (Escape)");
    // Escape discards here instead of asking about a cancel: the panel shows the stored 0.00
    // again, the buttons hide and the data stays unchanged.
    app_.ResultsEscape();
    EXPECT_EQ(panel.Values().azimuth, "0.00");
    EXPECT_FALSE(panel.View().buttonsVisible);
    EXPECT_FALSE(app_.Data().Changed());

    // The discard also ended the edit, so the new value must be announced with Edited() before
    // Enter can store it.
    panel.Values().azimuth = "-12.345";
    panel.Edited();
    app_.ResultsEnter();
    EXPECT_DOUBLE_EQ(Stored("TransectAzimuthInDegrees"), -12.35);
    // In review, applying marks the data as changed, unlike while measuring, and the stage stays 0
    // because Enter updates the values without starting a transect.
    EXPECT_TRUE(app_.Data().Changed());
    EXPECT_EQ(Stage(), 0);
}

}  // namespace
}  // namespace tarvik
