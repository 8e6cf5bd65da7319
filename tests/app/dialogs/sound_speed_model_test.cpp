// The sound speed dialog's rules on its model and a real measurement file: what it shows in
// either unit system, what it stores, and what it refuses.
#include <gtest/gtest.h>

#include "app/dialogs/sound_speed_model.h"
#include "support/dialog_measurement_fixture.h"

namespace tarvik {
namespace {

class SoundSpeedDialog : public test::DialogMeasurementTest {
  protected:
    void SetUp() override {
        DialogMeasurementTest::SetUp();
        app_.System().SetUserSalinity(0.25);
        app_.System().SetUserTemperature(12.34);
        app_.System().SetTemperatureMode(0);
    }
    CollectionPtr Processing() { return app_.System().SettingsNode("Processing"); }
};

TEST_F(SoundSpeedDialog, ShowsWhatWasRecordedInTheDisplayUnit) {
    // Nothing corrected yet: the corrected fields show what was recorded.
    DialogContext context = Context(kDialogSoundSpeed);
    SoundSpeedModel metric(context);
    EXPECT_EQ(metric.Load(), (SoundSpeedValues{0, "0.2", 0, "12.3"}));
    SoundSpeedView view = metric.View(metric.Load());
    EXPECT_EQ(view,
              (SoundSpeedView{"Temperature input during measurement (deg C)",
                              "Corrected Temperature (deg C)", "0.2", "User: 12.3", false, false}));
    EXPECT_TRUE(metric.View({1, "", 1, ""}).salinityEdit);
    EXPECT_TRUE(metric.View({1, "", 1, ""}).temperatureEdit);

    context.unitSystem = 0;
    app_.System().SetTemperatureMode(1);
    app_.System().SetCorrectedTemperature(10.0);
    SoundSpeedModel feet(context);
    EXPECT_EQ(feet.Load().correctedTemperature, "50.0");
    view = feet.View(feet.Load());
    EXPECT_EQ(view.recordedTemperatureRadio, "Temperature input during measurement (deg F)");
    EXPECT_EQ(view.correctedTemperatureRadio, "Corrected Temperature (deg F)");
    EXPECT_EQ(view.recordedTemperature, "Measured");
}

TEST_F(SoundSpeedDialog, StoresTheChoicesAndOnlyTheValuesTyped) {
    struct Case {
        const char* what;
        int unitSystem;
        SoundSpeedValues typed;
        std::uint8_t salinityMode, temperatureMode;
        double salinity, temperature;  // as stored after the save
        bool untouched = false;        // the trees as they were
    };
    // Stored before each case: salinity corrected to 30.04, temperature as recorded with an
    // earlier correction to 12.34 kept.
    const Case cases[] = {
        {"OK as shown", 1, {1, "30.0", 0, "12.3"}, 1, 0, 30.04, 12.34, true},
        {"OK as shown in feet", 0, {1, "30.0", 0, "54.2"}, 1, 0, 30.04, 12.34, true},
        {"corrected temperature", 1, {1, "30.0", 1, "12.3"}, 1, 1, 30.04, 12.34},
        {"typed values", 1, {1, "35", 1, "4.5 C"}, 1, 1, 35.0, 4.5},
        {"fahrenheit", 0, {1, "30.0", 1, "50.0"}, 1, 1, 30.04, 10.0},
        // Back to what was recorded: the corrected value stays for the next time.
        {"as recorded", 1, {0, "33", 0, "20"}, 0, 0, 30.04, 12.34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_.System().SetSalinityCorrectionMode(1);
        app_.System().SetCorrectedSalinity(30.04);
        app_.System().SetTemperatureCorrectionMode(0);
        app_.System().SetCorrectedTemperature(12.34);
        const CollectionPtr before = app_.System().Settings()->Clone();
        DialogContext context = Context(kDialogSoundSpeed);
        context.unitSystem = c.unitSystem;
        SoundSpeedModel model(context);
        ASSERT_EQ(model.Save(c.typed), std::nullopt);
        EXPECT_EQ(app_.System().SalinityCorrectionMode(), c.salinityMode);
        EXPECT_EQ(app_.System().TemperatureCorrectionMode(), c.temperatureMode);
        EXPECT_EQ(app_.System().CorrectedSalinity(), c.salinity);
        EXPECT_EQ(app_.System().CorrectedTemperature(), c.temperature);
        EXPECT_EQ(before->DeepEquals(*app_.System().Settings()), c.untouched);
    }
    // A measurement that never stored a correction gets no key from an OK as shown.
    Processing()->Reset();
    const CollectionPtr before = app_.System().Settings()->Clone();
    const DialogContext context = Context(kDialogSoundSpeed);
    SoundSpeedModel model(context);
    ASSERT_EQ(model.Save(model.Load()), std::nullopt);
    EXPECT_TRUE(before->DeepEquals(*app_.System().Settings()));
}

TEST_F(SoundSpeedDialog, RefusesValuesOutOfRangeAtTheirField) {
    struct Case {
        int unitSystem;
        SoundSpeedValues typed;
        int control;
        const char* message;
    };
    const char* salinity = "The salinity is a number from 0 to 60 ppt.";
    const char* celsius = "The temperature is a number from -5 to 50 degrees Celsius.";
    const char* fahrenheit = "The temperature is a number from 23 to 122 degrees Fahrenheit.";
    const Case cases[] = {
        {1, {1, "61", 0, "12.3"}, kSalinityEdit, salinity},
        {1, {1, "-0.5", 0, "12.3"}, kSalinityEdit, salinity},
        {1, {1, "1e999", 1, "12.3"}, kSalinityEdit, salinity},
        {1, {0, "0.2", 1, "50.5"}, kTemperatureEdit, celsius},
        {1, {0, "0.2", 1, "-6"}, kTemperatureEdit, celsius},
        // 50 degrees Celsius is 122 Fahrenheit: 50 typed in feet is fine, 130 is not.
        {0, {0, "0.2", 1, "130"}, kTemperatureEdit, fahrenheit},
        {0, {0, "0.2", 1, "20"}, kTemperatureEdit, fahrenheit},
    };
    const CollectionPtr before = app_.System().Settings()->Clone();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DialogContext context = Context(kDialogSoundSpeed);
        context.unitSystem = c.unitSystem;
        SoundSpeedModel model(context);
        EXPECT_EQ(model.Save(c.typed), (FieldProblem{c.control, c.message}));
    }
    EXPECT_TRUE(before->DeepEquals(*app_.System().Settings()));
    EXPECT_FALSE(app_.Data().Changed());
    // A value beside a radio that is not checked is not read.
    const DialogContext context = Context(kDialogSoundSpeed);
    SoundSpeedModel model(context);
    EXPECT_EQ(model.Save({0, "999", 0, "999"}), std::nullopt);
    EXPECT_TRUE(app_.Data().Changed());
}

}  // namespace
}  // namespace tarvik
