// The graph and field display dialogs on their models over a small data document: what each
// shows, what each control stores, the scale rules in their order, and that a refusal stores
// nothing (colours included).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/field_page_model.h"
#include "app/dialogs/fields_model.h"
#include "app/dialogs/graph_settings_model.h"
#include "app/dialogs/scale_model.h"
#include "processing/orv_processed_data.h"

namespace tarvik {
namespace {

// Three stations of depths 5 m, the context of a dialog opened on the depth of a station graph.
struct Document {
    Document() {
        data.BuildFieldTables(0, 4, 3, 0);
        data.EnsureStationRows(3, 4);
        for (std::size_t s = 0; s < 3; ++s) {
            data.StationColumn("StationNumber")->Set(s, static_cast<double>(s + 1));
            data.StationColumn("WaterDepth")->Set(s, 5.0);
        }
        context.data = &data;
        context.graph.kind = 1;
        On("WaterDepth");
    }
    void On(std::string_view name) {
        context.table = 0;
        context.field = data.ProfileFields().IndexOf(name);
    }
    CField& Field(std::string_view name) { return *data.FindField(name); }
    CollectionPtr Snapshot(std::string_view name) {
        CollectionPtr node = Collection::Create();
        const CField& f = Field(name);
        node->SetAt("Settings", f.Settings()->Clone());
        for (std::size_t c = 0; c < f.ColumnSettings().size(); ++c)
            node->SetAt("Column" + std::to_string(c), f.ColumnSettings()[c]->Clone());
        node->SetItem("Unit", Variant(f.DisplayUnitName()));
        return node;
    }
    COrvProcessedData data;
    DialogContext context;
};

TEST(ScaleDialog, ShowsTheManualValuesAndTheGraphsAutomaticScale) {
    Document doc;
    ScaleModel model(doc.context);
    EXPECT_EQ(model.Load(), (ScaleValues{0, "0", "10", "1"}));
    // The station graph's rule: from 0 to the largest depth, before the graph's margins.
    EXPECT_EQ(model.View(), (ScaleView{"0", "5", "1"}));
    const CollectionPtr before = doc.Snapshot("WaterDepth");
    EXPECT_EQ(model.Save(model.Load()), std::nullopt);
    EXPECT_TRUE(before->DeepEquals(*doc.Snapshot("WaterDepth")));

    EXPECT_EQ(model.Save(ScaleValues{1, "2", "8", "0.5"}), std::nullopt);
    const Collection& f = *doc.Field("WaterDepth").Settings();
    EXPECT_EQ(f.Read<int>("AutoScale", 1), 0);
    EXPECT_EQ(f.Read<double>("ScaleManualMin", 0), 2.0);
    EXPECT_EQ(f.Read<double>("ScaleManualMax", 0), 8.0);
    EXPECT_EQ(f.Read<double>("ScaleManualStep", 0), 0.5);

    // Without a graph a station column takes the station rule; a count on the bottom axis
    // widens by half a station.
    doc.context.graph = GraphSubject{};
    doc.context.graph.bottomAxis = true;
    doc.On("StationNumber");
    EXPECT_EQ(ScaleModel(doc.context).View(), (ScaleView{"0.5", "3.5", "1"}));
}

TEST(ScaleDialog, TheThreeRulesRefuseInTheirOrderAndStoreNothing) {
    struct Case {
        const char *minimum, *maximum, *step;
        const char* message;  // nullptr: accepted
        int control;
    };
    const Case cases[] = {
        {"0", "10", "0.5", kIncreaseStepText, kScaleStepEdit},
        {"0", "10", "1", nullptr, 0},
        {"0", "15", "1", nullptr, 0},  // 15 steps pass
        {"0", "16", "1", kIncreaseStepText, kScaleStepEdit},
        {"5", "5", "0", kMaximumAboveMinimumText, kScaleMaximumEdit},  // before the step
        {"10", "0", "1", kMaximumAboveMinimumText, kScaleMaximumEdit},
        {"0", "10", "0", kStepAboveZeroText, kScaleStepEdit},
        {"0", "10", "-2", kStepAboveZeroText, kScaleStepEdit},
        {"abc", "10 m", "2", nullptr, 0},  // text that is no number reads as 0
        {"0", "10", "1e999", kNumberTooLargeText, kScaleStepEdit},
        {"-1e999", "10", "1", kNumberTooLargeText, kScaleMinimumEdit},
        {"-1e308", "1e308", "1e300", kIncreaseStepText, kScaleStepEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minimum) + " " + c.maximum + " " + c.step);
        Document doc;
        ScaleModel model(doc.context);
        const CollectionPtr before = doc.Snapshot("WaterDepth");
        const SaveResult problem = model.Save(ScaleValues{1, c.minimum, c.maximum, c.step});
        if (c.message == nullptr) {
            EXPECT_EQ(problem, std::nullopt);
            EXPECT_EQ(doc.Field("WaterDepth").Settings()->Read<int>("AutoScale", 1), 0);
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(*problem, (FieldProblem{c.control, c.message, "Invalid value"}));
        EXPECT_TRUE(before->DeepEquals(*doc.Snapshot("WaterDepth")));
    }
    // The rules hold with the automatic scale chosen too: the manual values are stored with it.
    Document doc;
    EXPECT_TRUE(ScaleModel(doc.context).Save(ScaleValues{0, "0", "10", "0.1"}));
}

TEST(FieldPage, ShowsEveryDisplaySettingOfTheField) {
    Document doc;
    CField& depth = doc.Field("WaterDepth");
    depth.Settings()->SetItem("PenWidth", Variant(std::uint8_t{2}));
    depth.Settings()->SetItem("WarningLevel", Variant(2.5));
    FieldPageModel model(doc.context, 0, doc.context.field);
    const FieldPageValues v = model.Load();
    EXPECT_EQ(v.unit, "m");
    EXPECT_EQ(v.decimals, "2");
    EXPECT_EQ(v.scale, (ScaleValues{0, "0", "10", "1"}));
    EXPECT_TRUE(v.lines && v.smooth && !v.markers && !v.bars && !v.arrows);
    EXPECT_EQ(v.lineWidth, 1);
    EXPECT_EQ(v.colors, std::vector<std::uint32_t>{kColumnPenColors[0]});
    EXPECT_FALSE(v.warnings);
    EXPECT_EQ(v.warningLevel, "2.5");
    EXPECT_EQ(v.alertLevel, "10");
    EXPECT_EQ(v.warningColor, kWarningColor);
    EXPECT_EQ(v.alertColor, kAlertColor);
    EXPECT_EQ(v.title, "Depth");
    const FieldPageView view = model.View();
    EXPECT_EQ(view.caption, "Depth Settings");
    EXPECT_EQ(view.units, (std::vector<std::string>{"m", "ft"}));
    EXPECT_TRUE(view.unitsEnabled);
    EXPECT_EQ(view.swatches, 1);
    EXPECT_EQ(view.automatic, (ScaleView{"0", "5", "1"}));

    // One swatch per component; a field without units offers none and keeps its unit.
    doc.On("Noise");
    EXPECT_EQ(FieldPageModel(doc.context, 0, doc.context.field).View().swatches, 3);
    doc.On("ValidCells");
    FieldPageModel plain(doc.context, 0, doc.context.field);
    EXPECT_TRUE(plain.View().units.empty());
    EXPECT_FALSE(plain.View().unitsEnabled);
    FieldPageValues edited = plain.Load();
    edited.lines = false;
    EXPECT_EQ(plain.Save(edited), std::nullopt);
    EXPECT_EQ(doc.Field("ValidCells").DisplayUnitName(), "");
}

// The automatic values follow the unit chosen on the page before it is applied, and only the
// field's own units count.
TEST(FieldPage, TheAutomaticScaleFollowsTheUnitChosenBeforeItIsApplied) {
    Document doc;
    FieldPageModel model(doc.context, 0, doc.context.field);
    const ScaleView metres = model.View().automatic;
    EXPECT_EQ(model.AutomaticScale("m"), metres);
    const ScaleView feet = model.AutomaticScale("ft");
    EXPECT_EQ(feet.minimum, "0");
    EXPECT_NE(feet.maximum, metres.maximum);
    EXPECT_NEAR(std::stod(feet.maximum), 5.0 / 0.3048, 1e-3);
    EXPECT_EQ(doc.Field("WaterDepth").DisplayUnitName(), "m");  // nothing applied
    EXPECT_EQ(model.AutomaticScale("ft/s"), metres);            // not a unit of a depth
    EXPECT_EQ(model.AutomaticScale(""), metres);
}

TEST(FieldPage, EachControlStoresItsKeyAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(FieldPageValues&)> edit;
        std::function<void(Collection& settings, Collection& column)> expect;
    };
    const auto byte = [](int v) { return Variant(static_cast<std::uint8_t>(v)); };
    const Case cases[] = {
        {"lines", [](FieldPageValues& v) { v.lines = false; },
         [&](Collection& s, Collection&) { s.SetItem("DrawLine", byte(0)); }},
        {"smooth", [](FieldPageValues& v) { v.smooth = false; },
         [&](Collection& s, Collection&) { s.SetItem("LineSmoothing", byte(0)); }},
        {"width", [](FieldPageValues& v) { v.lineWidth = 2; },
         [&](Collection& s, Collection&) { s.SetItem("PenWidth", byte(3)); }},
        {"markers", [](FieldPageValues& v) { v.markers = true; },
         [&](Collection& s, Collection&) { s.SetItem("DrawDot", byte(1)); }},
        {"bars", [](FieldPageValues& v) { v.bars = true; },
         [&](Collection& s, Collection&) { s.SetItem("DrawBars", byte(1)); }},
        {"arrows", [](FieldPageValues& v) { v.arrows = true; },
         [&](Collection& s, Collection&) { s.SetItem("DrawArrows", byte(1)); }},
        {"decimals", [](FieldPageValues& v) { v.decimals = "3"; },
         [&](Collection& s, Collection&) { s.SetItem("Precision", byte(3)); }},
        {"warnings", [](FieldPageValues& v) { v.warnings = true; },
         [&](Collection& s, Collection&) { s.SetItem("EnableWarnings", byte(1)); }},
        {"warning level", [](FieldPageValues& v) { v.warningLevel = "0.75"; },
         [](Collection& s, Collection&) { s.SetItem("WarningLevel", Variant(0.75)); }},
        {"alert level", [](FieldPageValues& v) { v.alertLevel = "12"; },
         [](Collection& s, Collection&) { s.SetItem("AlertLevel", Variant(12.0)); }},
        {"title", [](FieldPageValues& v) { v.title = "Sounded depth"; },
         [](Collection& s, Collection&) {
             s.SetItem("Title", Variant(std::string("Sounded depth")));
         }},
        {"scale",
         [](FieldPageValues& v) {
             v.scale = ScaleValues{1, "0", "4", "0.5"};
         },
         [&](Collection& s, Collection&) {
             s.SetItem("AutoScale", byte(0));
             s.SetItem("ScaleManualMax", Variant(4.0));
             s.SetItem("ScaleManualStep", Variant(0.5));
         }},
        {"pen colour", [](FieldPageValues& v) { v.colors[0] = 0xFF123456; },
         [](Collection&, Collection& c) { c.SetItem("PenColor", Variant(0xFF123456U)); }},
        {"warning colour", [](FieldPageValues& v) { v.warningColor = 0xFF00FF00; },
         [](Collection& s, Collection&) { s.SetItem("WarningColor", Variant(0xFF00FF00U)); }},
        {"alert colour", [](FieldPageValues& v) { v.alertColor = 0xFF0000FF; },
         [](Collection& s, Collection&) { s.SetItem("AlertColor", Variant(0xFF0000FFU)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        CField& depth = doc.Field("WaterDepth");
        const CollectionPtr settings = depth.Settings()->Clone();
        const CollectionPtr column = depth.ColumnSettings().at(0)->Clone();
        c.expect(*settings, *column);
        FieldPageModel model(doc.context, 0, doc.context.field);
        FieldPageValues v = model.Load();
        c.edit(v);
        ASSERT_EQ(model.Save(v), std::nullopt);
        EXPECT_TRUE(settings->DeepEquals(*depth.Settings()));
        EXPECT_TRUE(column->DeepEquals(*depth.ColumnSettings().at(0)));
        EXPECT_EQ(depth.DisplayUnitName(), "m");
    }
    // The unit is the field's display unit.
    Document doc;
    FieldPageModel model(doc.context, 0, doc.context.field);
    FieldPageValues v = model.Load();
    v.unit = "ft";
    EXPECT_EQ(model.Save(v), std::nullopt);
    EXPECT_EQ(doc.Field("WaterDepth").DisplayUnitName(), "ft");
}

// A manual scale is in the unit shown: a new unit converts the stored scale, and a value typed
// beside the new unit is taken in it.
TEST(FieldPage, ANewUnitConvertsTheStoredScaleAndTakesATypedOneAsShown) {
    Document doc;
    CField& depth = doc.Field("WaterDepth");
    Collection& s = *depth.Settings();
    s.SetItem("AutoScale", Variant(std::uint8_t{0}));
    s.SetItem("ScaleManualMin", Variant(0.0));
    s.SetItem("ScaleManualMax", Variant(3.0));
    s.SetItem("ScaleManualStep", Variant(1.0));
    FieldPageModel model(doc.context, 0, doc.context.field);
    FieldPageValues v = model.Load();
    v.unit = "ft";
    v.scale.step = "2";
    ASSERT_EQ(model.Save(v), std::nullopt);
    EXPECT_EQ(depth.DisplayUnitName(), "ft");
    EXPECT_DOUBLE_EQ(s.Read<double>("ScaleManualMax", 0), 3.0 * kFeetPerMetre);
    EXPECT_DOUBLE_EQ(s.Read<double>("ScaleManualStep", 0), 2.0);
}

TEST(FieldPage, ARefusalStoresNothingNotEvenTheColoursChosen) {
    struct Case {
        const char* what;
        std::function<void(FieldPageValues&)> edit;
        FieldProblem problem;
    };
    const Case cases[] = {
        // The scale is checked first, before the decimals that are wrong too.
        {"scale first",
         [](FieldPageValues& v) {
             v.scale = ScaleValues{1, "0", "10", "0.5"};
             v.decimals = "40";
         },
         {kScaleStepEdit, kIncreaseStepText, "Invalid value"}},
        {"decimals",
         [](FieldPageValues& v) { v.decimals = "12"; },
         {kFieldDecimalsEdit, "Decimal places are a whole number from 0 to 9.", "Invalid value"}},
        {"fraction of a decimal",
         [](FieldPageValues& v) { v.decimals = "1.5"; },
         {kFieldDecimalsEdit, "Decimal places are a whole number from 0 to 9.", "Invalid value"}},
        {"warning level",
         [](FieldPageValues& v) { v.warningLevel = "1e999"; },
         {kFieldWarningLevelEdit, kNumberTooLargeText, "Invalid value"}},
        {"alert level",
         [](FieldPageValues& v) { v.alertLevel = "-1e999"; },
         {kFieldAlertLevelEdit, kNumberTooLargeText, "Invalid value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        const CollectionPtr before = doc.Snapshot("WaterDepth");
        FieldPageModel model(doc.context, 0, doc.context.field);
        FieldPageValues v = model.Load();
        v.colors[0] = 0xFF010203;
        v.alertColor = 0xFF040506;
        v.lines = false;
        c.edit(v);
        EXPECT_EQ(model.Save(v), c.problem);
        EXPECT_TRUE(before->DeepEquals(*doc.Snapshot("WaterDepth")));
    }
}

TEST(ParameterSettings, ListsTheGraphedFieldsAndKeepsAFieldThatDoesNotPassSelected) {
    Document doc;
    FieldsModel model(doc.context);
    const auto listed = [&](std::string_view title) {
        for (const FieldEntry& e : model.Entries())
            if (e.title == title)
                return true;
        return false;
    };
    EXPECT_TRUE(listed("Depth"));
    EXPECT_TRUE(listed("Temperature"));
    for (const char* left : {"Station No.", "Location", "Cell Location", "Mean Noise"})
        EXPECT_FALSE(listed(left)) << left;
    ASSERT_GE(model.Selected(), 0);
    EXPECT_EQ(model.Entries()[static_cast<std::size_t>(model.Selected())].title, "Depth");
    ASSERT_TRUE(model.Page());

    // The administrator sees the fields not marked for graphs, the count columns never.
    doc.data.SetAdminMode(1);
    FieldsModel admin(doc.context);
    bool noise = false, count = false;
    for (const FieldEntry& e : admin.Entries()) {
        noise = noise || e.title == "Mean Noise";
        count = count || e.title == "Station No.";
    }
    EXPECT_TRUE(noise);
    EXPECT_FALSE(count);
    // A graph showing a field not marked for graphs opens the dialog on it.
    doc.data.SetAdminMode(0);
    doc.On("Noise");
    FieldsModel asked(doc.context);
    ASSERT_GE(asked.Selected(), 0);
    EXPECT_EQ(asked.Entries()[static_cast<std::size_t>(asked.Selected())].title, "Mean Noise");

    // Leaving a page that does not pass keeps it; one that passes is stored on leaving.
    const int depth = model.Selected();
    const int other = depth == 0 ? 1 : 0;
    FieldPageValues shown = model.Page()->Load();
    shown.scale = ScaleValues{1, "3", "1", "1"};
    EXPECT_EQ(model.Select(other, shown),
              (FieldProblem{kScaleMaximumEdit, kMaximumAboveMinimumText, "Invalid value"}));
    EXPECT_EQ(model.Selected(), depth);
    EXPECT_EQ(doc.Field("WaterDepth").Settings()->Read<int>("AutoScale", 1), 1);
    shown.scale = ScaleValues{1, "1", "3", "1"};
    shown.title = "Sounded";
    EXPECT_EQ(model.Select(other, shown), std::nullopt);
    EXPECT_EQ(model.Selected(), other);
    EXPECT_EQ(doc.Field("WaterDepth").Settings()->Read<int>("AutoScale", 1), 0);
    EXPECT_EQ(model.Entries()[static_cast<std::size_t>(depth)].title, "Sounded");
    EXPECT_EQ(model.Close(model.Page()->Load()), std::nullopt);
}

TEST(GraphSettingsDialog, ShowsTheGraphAndWritesTheChosenSettingsIntoItsNode) {
    Document doc;
    DialogContext& context = doc.context;
    context.graph.settings = Collection::Create();
    Collection& node = *context.graph.settings;
    node.SetItem("DrawType", Variant(std::uint8_t{1}));
    node.SetItem("BottomParam", Variant(std::string("StationNumber")));
    node.SetItem("LeftParam", Variant(std::string("WaterDepth")));
    node.SetItem("RightParam", Variant(std::string("None")));
    node.SetItem("LegendPosition", Variant(std::uint8_t{4}));
    node.SetItem("GridColor", Variant(0xFFD3D3D3U));
    context.graph.bottomChoices = {"StationNumber", "ProfileLocation"};
    context.graph.leftChoices = {"Temperature", "WaterDepth"};
    context.graph.rightChoices = {"Temperature"};
    GraphSettingsModel model(context);
    const GraphSettingsView& view = model.View();
    EXPECT_EQ(view.bottom, (std::vector<std::string>{"None", "Station No.", "Location"}));
    EXPECT_EQ(view.left, (std::vector<std::string>{"None", "Temperature", "Depth"}));
    EXPECT_EQ(view.legend, (std::vector<std::string>{" None", " Top Left", " Top Right",
                                                     " Bottom Left", " Bottom Right"}));
    EXPECT_TRUE(view.rightShown);
    GraphSettingsValues v = model.Load();
    EXPECT_EQ(v.bottom, 1);
    EXPECT_EQ(v.left, 2);
    EXPECT_EQ(v.right, 0);
    EXPECT_EQ(v.legend, 4);
    EXPECT_TRUE(v.grid && v.border);
    EXPECT_EQ(v.gridColor, 0xFFD3D3D3U);

    v.bottom = 2;
    v.left = 0;
    v.right = 1;
    v.legend = 1;
    v.grid = false;
    v.background = 0xFF000080;
    v.text = 0xFF00FF00;
    EXPECT_EQ(model.Save(v), std::nullopt);
    EXPECT_EQ(node.Read<std::string>("BottomParam", ""), "ProfileLocation");
    EXPECT_EQ(node.Read<std::string>("LeftParam", ""), "None");
    EXPECT_EQ(node.Read<std::string>("RightParam", ""), "Temperature");
    EXPECT_EQ(node.Read<int>("LegendPosition", 0), 1);
    EXPECT_EQ(node.Read<int>("ShowGrid", 1), 0);
    EXPECT_EQ(node.Read<std::uint32_t>("ForeColor", 0), 0xFF000080U);
    EXPECT_EQ(node.Read<std::uint32_t>("TextColor", 0), 0xFF00FF00U);
    EXPECT_EQ(node.Read<std::uint32_t>("GridColor", 0), 0xFFD3D3D3U);

    // A cell graph hides its right axis and keeps what it holds; a parameter the lists leave
    // out stays choosable.
    node.SetItem("DrawType", Variant(std::uint8_t{3}));
    node.SetItem("BottomParam", Variant(std::string("CorrectedSpeed")));
    node.SetItem("RightParam", Variant(std::string("Odd")));
    context.graph.bottomChoices = {"Amplitude"};
    GraphSettingsModel cells(context);
    EXPECT_FALSE(cells.View().rightShown);
    EXPECT_EQ(cells.View().bottom.back(), "Normalized Speed");
    EXPECT_EQ(cells.Save(cells.Load()), std::nullopt);
    EXPECT_EQ(node.Read<std::string>("BottomParam", ""), "CorrectedSpeed");
    EXPECT_EQ(node.Read<std::string>("RightParam", ""), "Odd");
}

}  // namespace
}  // namespace tarvik
