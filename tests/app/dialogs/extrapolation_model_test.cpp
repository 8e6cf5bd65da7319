// The extrapolation dialog's rules on its model and a real measurement file: what it shows,
// what each control stores, what it refuses, and what it enables.
#include <gtest/gtest.h>

#include "app/dialogs/extrapolation_model.h"
#include "support/dialog_measurement_fixture.h"

namespace tarvik {
namespace {

class ExtrapolationDialog : public test::DialogMeasurementTest {
  protected:
    CollectionPtr Node() { return app_.System().SettingsNode("Processing/ProfileExtrapolation"); }
    CollectionPtr GraphNode() {
        return app_.Settings()->CreateNode("Display")->CreateNode("Profile Extrapolation");
    }
};

TEST_F(ExtrapolationDialog, ShowsTheStoredSettingsAndOnOkAsShownStoresNothing) {
    const CollectionPtr settings = app_.System().Settings()->Clone();
    const CollectionPtr program = app_.Settings()->Clone();
    const DialogContext context = app_.DialogContextFor(kDialogExtrapolation);
    ExtrapolationModel model(context);
    ExtrapolationValues defaults;
    defaults.topExponent = defaults.bottomExponent = "0.166667";
    defaults.topCells = defaults.bottomCells = defaults.discardCells = "1";
    defaults.discardPercent = "10.0";
    EXPECT_EQ(model.Load(), defaults);
    EXPECT_EQ(model.Save(model.Load()), std::nullopt);
    // The exponent shown rounded keeps its stored 1/6; no absent key is written as its default.
    EXPECT_TRUE(settings->DeepEquals(*app_.System().Settings()));
    EXPECT_TRUE(program->DeepEquals(*app_.Settings()));
    // The commit ran all the same: a stored measurement under review is marked modified.
    EXPECT_TRUE(app_.Data().Changed());

    // What is stored is shown: cell counts as whole numbers, a choice the radios do not offer
    // ("no discard") as neither radio, and kept when saved as shown.
    Node()->SetItem("NumTopCells", Variant(std::uint8_t{7}));
    Node()->SetItem("DiscardType", Variant(std::uint8_t{2}));
    Node()->SetItem("TopExponent", Variant(0.25));
    GraphNode()->SetItem("ShowOnGraphs", Variant(std::uint8_t{0}));
    ExtrapolationModel reopened(context);
    const ExtrapolationValues shown = reopened.Load();
    EXPECT_EQ(shown.topCells, "7");
    EXPECT_EQ(shown.discard, -1);
    EXPECT_EQ(shown.topExponent, "0.250000");
    EXPECT_FALSE(shown.showOnGraphs);
    EXPECT_EQ(reopened.Save(shown), std::nullopt);
    EXPECT_EQ(app_.System().ExtrapolationSettings().discardType, 2);
}

TEST_F(ExtrapolationDialog, EachControlStoresItsKeyAndNothingElse) {
    struct Case {
        const char* what;
        void (*edit)(ExtrapolationValues&);
        const char* key;
        Variant stored;
    };
    const Case cases[] = {
        {"independent", [](ExtrapolationValues& v) { v.topBottom = 1; }, "SameTopBottom",
         Variant(std::uint8_t{1})},
        {"top constant", [](ExtrapolationValues& v) { v.topFit = 0; }, "TopFitType",
         Variant(std::uint8_t{0})},
        {"top exponent", [](ExtrapolationValues& v) { v.topExponent = "0.2"; }, "TopExponent",
         Variant(0.2)},
        {"top range", [](ExtrapolationValues& v) { v.topRange = 1; }, "TopEntireProfile",
         Variant(std::uint8_t{1})},
        {"top cells", [](ExtrapolationValues& v) { v.topCells = "12"; }, "NumTopCells",
         Variant(std::uint8_t{12})},
        // The bottom is stored as shown, also while it follows the top.
        {"bottom constant", [](ExtrapolationValues& v) { v.bottomFit = 0; }, "BottomFitType",
         Variant(std::uint8_t{0})},
        {"bottom exponent", [](ExtrapolationValues& v) { v.bottomExponent = " 0.5 x"; },
         "BottomExponent", Variant(0.5)},
        {"bottom range", [](ExtrapolationValues& v) { v.bottomRange = 1; }, "BottEntireProfile",
         Variant(std::uint8_t{1})},
        {"bottom cells", [](ExtrapolationValues& v) { v.bottomCells = "3"; }, "NumBottomCells",
         Variant(std::uint8_t{3})},
        {"discard cells", [](ExtrapolationValues& v) { v.discard = 0; }, "DiscardType",
         Variant(std::uint8_t{0})},
        {"discarded cells", [](ExtrapolationValues& v) { v.discardCells = "0"; }, "DiscardCells",
         Variant(std::uint8_t{0})},
        {"percent", [](ExtrapolationValues& v) { v.discardPercent = "12.5"; }, "DiscardPercent",
         Variant(12.5)},
        {"shallow water", [](ExtrapolationValues& v) { v.shallowWater = false; }, "UseShallowWater",
         Variant(std::uint8_t{0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (app_.System().Settings()->Has("Processing"))
            app_.System().Settings()->Delete("Processing");
        const DialogContext context = app_.DialogContextFor(kDialogExtrapolation);
        ExtrapolationModel model(context);
        ExtrapolationValues values = model.Load();
        c.edit(values);
        ASSERT_EQ(model.Save(values), std::nullopt);
        ASSERT_EQ(Node()->Count(), 1);
        EXPECT_EQ(Node()->Name(0), c.key);
        EXPECT_TRUE(Node()->Value(c.key, Variant()) == c.stored);
    }
    // The graph choice is a program setting.
    const DialogContext context = app_.DialogContextFor(kDialogExtrapolation);
    ExtrapolationModel model(context);
    ExtrapolationValues values = model.Load();
    values.showOnGraphs = false;
    ASSERT_EQ(model.Save(values), std::nullopt);
    EXPECT_EQ(GraphNode()->Read<int>("ShowOnGraphs", 1), 0);
}

TEST_F(ExtrapolationDialog, RefusesValuesThatGiveNonsenseAtTheirField) {
    struct Case {
        void (*edit)(ExtrapolationValues&);
        int control;
        const char* message;
    };
    const char* exponent = "The exponent is a number from 0 to 1.";
    const char* cells = "The number of cells is a whole number from 1 to 12.";
    const Case cases[] = {
        {[](ExtrapolationValues& v) { v.topExponent = "1.5"; }, kTopExponentEdit, exponent},
        {[](ExtrapolationValues& v) { v.bottomExponent = "-0.1"; }, kBottomExponentEdit, exponent},
        {[](ExtrapolationValues& v) { v.topExponent = "1e999"; }, kTopExponentEdit, exponent},
        // "Use 0 top cells" reads no profile at all; more cells than the setup has none either.
        {[](ExtrapolationValues& v) { v.topCells = "0"; }, kTopCellsEdit, cells},
        {[](ExtrapolationValues& v) { v.topCells = "abc"; }, kTopCellsEdit, cells},
        {[](ExtrapolationValues& v) { v.bottomCells = "13"; }, kBottomCellsEdit, cells},
        {[](ExtrapolationValues& v) { v.bottomCells = "2.5"; }, kBottomCellsEdit, cells},
        // Discarding every cell leaves nothing to extrapolate from.
        {[](ExtrapolationValues& v) { v.discardCells = "12"; }, kDiscardCellsEdit,
         "The number of discarded cells is a whole number from 0 to 11."},
        {[](ExtrapolationValues& v) { v.discardCells = "255"; }, kDiscardCellsEdit,
         "The number of discarded cells is a whole number from 0 to 11."},
        {[](ExtrapolationValues& v) { v.discardPercent = "100.5"; }, kDiscardPercentEdit,
         "The discarded part is a number from 0 to 100 % of the profile."},
    };
    const CollectionPtr before = app_.System().Settings()->Clone();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const DialogContext context = app_.DialogContextFor(kDialogExtrapolation);
        ExtrapolationModel model(context);
        ExtrapolationValues values = model.Load();
        values.topBottom = 1;  // an accepted edit beside the refused one is not stored either
        c.edit(values);
        EXPECT_EQ(model.Save(values), (FieldProblem{c.control, c.message}));
    }
    EXPECT_TRUE(before->DeepEquals(*app_.System().Settings()));
    EXPECT_FALSE(app_.Data().Changed());
}

TEST_F(ExtrapolationDialog, EnablesWhatTheChoicesUse) {
    const DialogContext context = app_.DialogContextFor(kDialogExtrapolation);
    ExtrapolationModel model(context);
    ExtrapolationValues v = model.Load();
    v.topFit = 0;
    v.bottomFit = 1;
    v.bottomRange = 1;
    // The bottom following the top: its radios and edits off whatever they show, labels grey.
    ExtrapolationView view = model.View(v);
    EXPECT_FALSE(view.bottomRadios || view.bottomExponent || view.bottomCells);
    EXPECT_TRUE(view.bottomLabelsGrey);
    EXPECT_FALSE(view.topExponent || view.topCells);
    EXPECT_TRUE(view.discardPercent);
    EXPECT_FALSE(view.discardCells);
    v.topBottom = 1;
    v.topRange = 1;
    v.discard = -1;  // no discard stored: the cells edit, as radio 1017 is not checked
    view = model.View(v);
    EXPECT_TRUE(view.bottomRadios && view.bottomExponent && view.bottomCells && view.topCells);
    EXPECT_FALSE(view.bottomLabelsGrey);
    EXPECT_TRUE(view.discardCells);
    EXPECT_FALSE(view.discardPercent);

    // The shallow-water choice needs its ping on and bottom tracking with it.
    struct Case {
        int bottomTrack, useSwPing;
        bool enabled;
    };
    for (const Case c : {Case{2, 1, true}, Case{2, 0, false}, Case{1, 1, false}}) {
        app_.System().SetBottomTrack(static_cast<std::uint8_t>(c.bottomTrack));
        app_.System().SetUseSwPing(static_cast<std::uint8_t>(c.useSwPing));
        EXPECT_EQ(model.View(v).shallowWater, c.enabled) << c.bottomTrack << c.useSwPing;
    }
    // A station measured with the ping keeps its shallow-water cell after the ping is off.
    ASSERT_GT(app_.Data().StationCount(), 1);
    ProfilingSetup measured = app_.Data().CurrentProfilingSetup();
    measured.bottomTrackMode = 2;
    app_.Data().Stations()[1].setup = measured;
    EXPECT_TRUE(model.View(v).shallowWater);
    app_.System().SetUseSwPing(0);
    EXPECT_FALSE(model.View(v).shallowWater);
}

TEST_F(ExtrapolationDialog, SettingsPutIntoTheControlsAreWhatIsStored) {
    // The way a suggested extrapolation reaches the controls: shown, then saved as shown.
    ExtrapolationSettings s;
    s.sameTopBottom = 1;
    s.topFitType = 0;
    s.bottomExponent = 0.1;
    s.bottEntireProfile = 1;
    s.numBottomCells = 4;
    s.discardType = 0;
    s.discardCells = 2;
    const DialogContext context = app_.DialogContextFor(kDialogExtrapolation);
    ExtrapolationModel model(context);
    const ExtrapolationValues shown = model.ValuesOf(s, model.Load());
    const auto edited = model.Edited(shown);
    ASSERT_TRUE(std::holds_alternative<ExtrapolationSettings>(edited));
    EXPECT_EQ(std::get<ExtrapolationSettings>(edited), s);
    EXPECT_EQ(model.Save(shown), std::nullopt);
    EXPECT_EQ(app_.System().ExtrapolationSettings(), s);
}

TEST_F(ExtrapolationDialog, TheCommandCommitsOnceAndAnApplyStandsAfterCancel) {
    ui_.OnDialog(kDialogExtrapolation, [](const DialogContext& context) {
        ExtrapolationModel model(context);
        ExtrapolationValues values = model.Load();
        values.topFit = 0;
        EXPECT_EQ(model.Save(values), std::nullopt);  // Apply
        values.topFit = 1;                            // then changed and cancelled
        context.outcome.applied = true;
        return DialogResult::Cancel;
    });
    EXPECT_EQ(app_.Run("ShowProfileExtrapolation").status, CommandStatus::Done);
    EXPECT_EQ(app_.System().ExtrapolationSettings().topFitType, 0);
    EXPECT_TRUE(app_.Data().Changed());
}

}  // namespace
}  // namespace tarvik
