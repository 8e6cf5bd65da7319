// Station entry that cannot go wrong without a word: a location outside the section so far asks
// first, an azimuth never entered asks at the first vertical, the transducer depth starts from the
// instrument's, STOP keeps a station that completed behind its question, and the numbers the
// panels show and the notes under their inputs say what is stored.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/location_check.h"
#include "app/number_entry.h"
#include "support/in_memory_workflow_fixture.h"

namespace tarvik {
namespace {

TEST(LocationCheck, DoubtsAgainstTheSectionSoFar) {
    const std::vector<CollectedStation> rightwards{{0.0, true}, {2.0, false}, {4.0, false}};
    const std::vector<CollectedStation> leftwards{{20.0, true}, {18.0, false}, {15.0, false}};
    const std::vector<CollectedStation> only_edge{{10.0, true}};
    const std::vector<CollectedStation> bank_vertical{{0.0, true}, {1.2, false}};
    const std::vector<CollectedStation> to_end_edge{
        {0.0, true}, {5.0, false}, {10.0, false}, {20.0, true}};
    struct Case {
        const char* name;
        const std::vector<CollectedStation>* collected;
        double location;
        LocationDoubt doubt;
    };
    const Case cases[] = {
        {"the next vertical", &rightwards, 6.0, LocationDoubt::None},
        {"a wider panel within four spacings", &rightwards, 12.0, LocationDoubt::None},
        {"8 typed after 10 (108)", &rightwards, 108.0, LocationDoubt::FarFromPrevious},
        {"behind", &rightwards, 3.0, LocationDoubt::Behind},
        {"behind the start edge", &rightwards, -1.0, LocationDoubt::Behind},
        {"at the previous one", &rightwards, 4.0004, LocationDoubt::AtPrevious},
        {"leftwards, on", &leftwards, 12.0, LocationDoubt::None},
        {"leftwards, behind", &leftwards, 16.0, LocationDoubt::Behind},
        {"first vertical, either side", &only_edge, 4.0, LocationDoubt::None},
        {"first vertical, far: no spacing yet", &only_edge, 400.0, LocationDoubt::None},
        {"first vertical on the edge", &only_edge, 10.0, LocationDoubt::AtPrevious},
        {"after a bank vertical: no panel yet", &bank_vertical, 10.0, LocationDoubt::None},
        {"between the last vertical and the end edge", &to_end_edge, 15.0, LocationDoubt::None},
        {"beyond the end edge", &to_end_edge, 22.0, LocationDoubt::BeyondEndEdge},
        {"nothing collected", nullptr, 5.0, LocationDoubt::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocationCheck check =
            CheckLocation(c.collected ? *c.collected : std::vector<CollectedStation>{}, c.location);
        EXPECT_EQ(check.doubt, c.doubt);
    }
    const LocationCheck far = CheckLocation(rightwards, 108.0);
    EXPECT_EQ(far.previous, 4.0);
    EXPECT_EQ(far.spacing, 2.0);
    EXPECT_EQ(far.direction, 1);
    EXPECT_EQ(CheckLocation(to_end_edge, 22.0).endEdge, 20.0);
}

TEST(NumberEntry, NotesSayWhatIsStoredAndTextsShowTheDisplayPrecision) {
    struct Note {
        const char* text;
        NumberKind kind;
        const char* note;
    };
    for (const Note& n :
         {Note{"", NumberKind::Decimal, ""}, Note{" 2.35 ", NumberKind::Decimal, ""},
          Note{"2,3m", NumberKind::Decimal, kNotANumber}, Note{"1.7", NumberKind::Decimal, ""},
          Note{"12", NumberKind::MeasurementNumber, ""},
          Note{"abc", NumberKind::MeasurementNumber, kNotANumber},
          Note{"1.7", NumberKind::MeasurementNumber, kNotAMeasurementNumber},
          Note{"40000", NumberKind::MeasurementNumber, kNotAMeasurementNumber},
          Note{"-1", NumberKind::MeasurementNumber, kNotAMeasurementNumber}}) {
        EXPECT_EQ(NumberEntryNote(n.text, n.kind), n.note) << n.text;
    }
    // What the note promises is what the information panel stores.
    EXPECT_EQ(MeasurementNumberFromText("abc"), std::int16_t{0});
    EXPECT_EQ(MeasurementNumberFromText("12"), std::int16_t{12});
    EXPECT_FALSE(MeasurementNumberFromText("1.7").has_value());

    struct Shown {
        double value;
        int decimals;
        const char* text;
    };
    for (const Shown& s : {Shown{6.096 * 3.28084, -1, "20"},     // not 20.000001
                           Shown{0.48768 * 3.28084, -1, "1.6"},  // not 1.6010499
                           Shown{0.488 * 3.28084, -1, "1.601"}, Shown{12.3456, -1, "12.346"},
                           Shown{-0.0001, -1, "0"}, Shown{1.0, -1, "1"}, Shown{1.0006, 2, "1.00"},
                           Shown{-0.001, 2, "0.00"}, Shown{2.0, 3, "2.000"}}) {
        EXPECT_EQ(InputText(s.value, s.decimals), s.text) << s.value;
    }
}

class StationEntry : public test::InMemoryWorkflowTest {
  protected:
    void At(double x) {
        instrument_.Move(x);
        EnterAt(x);
    }
    void SetAzimuth(double degrees) {
        app_.System().SetSettingsValue("SiteInformation", "TransectAzimuthInDegrees",
                                       Variant(degrees));
    }
    std::size_t Asked(const std::string& caption) {
        return static_cast<std::size_t>(
            std::count_if(ui_.messages.begin(), ui_.messages.end(),
                          [&](const auto& m) { return m.caption == caption; }));
    }
};

TEST_F(StationEntry, ALocationOutsideTheSectionAsksAndNoCollectsNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SetAzimuth(90.0);
    ASSERT_NO_FATAL_FAILURE(StartEdge(0.0));
    for (double x : {2.0, 4.0}) {
        instrument_.Move(x);
        ASSERT_NO_FATAL_FAILURE(Station(x));
        Enter();  // accept
    }
    ASSERT_EQ(Stage(), 2);
    EXPECT_EQ(Asked("Location outside the section?"), 0u);

    struct Case {
        double location;
        const char* says;
    };
    for (const Case& c :
         {Case{108.0,
               "The location 108 m lies 104 m from the previous location at 4 m, more "
               "than 4 times the widest spacing so far (2 m)."},
          Case{3.0,
               "The location 3 m lies behind the previous location at 4 m: the section so "
               "far runs towards larger locations."},
          Case{4.0, "The location 4 m is that of the previous location."}}) {
        SCOPED_TRACE(c.location);
        ui_.QueueAnswer(MessageAnswer::No);
        At(c.location);
        EXPECT_EQ(LastCaption(), "Location outside the section?");
        EXPECT_EQ(LastMessage(), std::string(c.says) + "\n\nUse " + InputText(c.location, -1) +
                                     " m as the location?");
        EXPECT_EQ(Stage(), 2);
        EXPECT_EQ(Stations(), 3);
        EXPECT_FALSE(app_.Window().TimerRunning());
    }
    // Yes: the crew meant it.
    ui_.QueueAnswer(MessageAnswer::Yes);
    At(30.0);
    EXPECT_EQ(Stage(), 5);
    ASSERT_NO_FATAL_FAILURE(Collect());
    EXPECT_EQ(app_.Data().Stations().back().location, 30.0);
}

TEST_F(StationEntry, TheQuestionNamesFeetInEnglishUnits) {
    app_.Settings()->CreateNode("Display")->SetItem("UnitSystem", Variant(std::uint8_t{0}));
    ASSERT_NO_FATAL_FAILURE(Start());
    SetAzimuth(90.0);
    ASSERT_NO_FATAL_FAILURE(StartEdge(0.0));
    instrument_.Move(10.0 / 3.28084);
    ASSERT_NO_FATAL_FAILURE(Station(10.0));  // feet, as typed
    Enter();
    ui_.QueueAnswer(MessageAnswer::No);
    EnterAt(5.0);
    EXPECT_EQ(LastMessage(),
              "The location 5 ft lies behind the previous location at 10 ft: the section so far "
              "runs towards larger locations.\n\nUse 5 ft as the location?");
    EXPECT_EQ(Stage(), 2);
}

TEST_F(StationEntry, AnAzimuthNeverEnteredAsksBeforeTheFirstVerticalOnly) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge(0.0));  // the edge collects nothing: no question
    EXPECT_EQ(Asked("Azimuth not entered?"), 0u);
    ui_.QueueAnswer(MessageAnswer::No);
    At(2.0);
    EXPECT_EQ(Asked("Azimuth not entered?"), 1u);
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(Stations(), 1);

    At(2.0);  // Yes: collected with 0
    EXPECT_EQ(Stage(), 5);
    ASSERT_NO_FATAL_FAILURE(Collect());
    Enter();
    At(4.0);
    EXPECT_EQ(Asked("Azimuth not entered?"), 2u);  // not again at the second vertical
    EXPECT_EQ(Stage(), 5);
}

TEST_F(StationEntry, AnEnteredAzimuthIsNotQuestioned) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SetAzimuth(12.5);
    ASSERT_NO_FATAL_FAILURE(StartEdge(0.0));
    At(2.0);
    EXPECT_EQ(Stage(), 5);
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(StationEntry, TheTransducerDepthStartsAtTheInstruments) {
    const double reported =
        0.01 * 5.0;  // the simulated instrument's setup: 5 cm, as a real one sets it
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_DOUBLE_EQ(app_.System().SystemAs<double>("Setup", "SensorDepthInCm", 0.0) * 0.01,
                     reported);
    EXPECT_DOUBLE_EQ(app_.Data().Inputs().sensorDepth, reported);
    SetAzimuth(90.0);
    ASSERT_NO_FATAL_FAILURE(StartEdge(0.0));
    app_.StationPanel().Fill();
    EXPECT_DOUBLE_EQ(app_.StationPanel().Inputs().transducerDepth, reported);
    instrument_.Move(2.0);
    ASSERT_NO_FATAL_FAILURE(Station(2.0));
    const DoubleArray* sensor = app_.Data().StationColumn("SensorDepth");
    ASSERT_NE(sensor, nullptr);
    EXPECT_DOUBLE_EQ(sensor->Value(1), reported);
}

TEST_F(StationEntry, StopKeepsAStationThatCompletedBehindTheQuestion) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SetAzimuth(90.0);
    ASSERT_NO_FATAL_FAILURE(StartEdge(0.0));
    At(2.0);
    ASSERT_EQ(Stage(), 5);
    app_.StationPanel().Fill();
    ASSERT_TRUE(app_.StationPanel().View().stopVisible);
    // The crew reads the question while the last profiles arrive.
    ui_.on_question = [this](const std::string& text) {
        if (text == "Lose all data for this station?")
            Collect();
    };
    ui_.QueueAnswer(MessageAnswer::Yes);
    app_.StationPanel().Stop();
    ui_.on_question = nullptr;
    EXPECT_EQ(Stage(), 3);
    ASSERT_EQ(Stations(), 2);
    EXPECT_EQ(app_.Data().Stations().back().location, 2.0);
    EXPECT_EQ(LastCaption(), "Stop data collection?");
    EXPECT_EQ(LastMessage(),
              "The location completed while the question was open. It is kept: accept it, or "
              "repeat it.");
    // Still collecting when Yes is given: the partial station goes.
    Escape();  // repeat
    ASSERT_EQ(Stage(), 2);
    At(2.0);
    ASSERT_EQ(Stage(), 5);
    app_.StationPanel().Fill();
    app_.StationPanel().Stop();
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(Stations(), 1);
}

}  // namespace
}  // namespace tarvik
