#include "graphs/model/graph_model.h"

#include <gtest/gtest.h>

#include "fields/column_range.h"
#include "graphs/model/graph_menu.h"
#include "graphs/model/plot_geometry.h"

namespace tarvik::graphs {
namespace {

// A measurement of `stations` stations whose station table holds StationNumber 1..n and the
// given values of one quantity; four cells per station.
struct Stations {
    // The tables are built first, then the rows, then the values are written. Station s is centred
    // at 2s and reaches from 2s - 1 to 2s + 1, so neighbours touch: four stations cover -1 to 7
    // without a gap.
    explicit Stations(int n) {
        data.BuildFieldTables(0, 4, 3, 0);
        data.EnsureStationRows(n, 4);
        for (int s = 0; s < n; ++s) {
            data.StationColumn("StationNumber")->Set(static_cast<std::size_t>(s), s + 1);
            data.StationColumn("ProfileLocation")->Set(static_cast<std::size_t>(s), 2.0 * s);
            data.StationColumn("ProfileStart")->Set(static_cast<std::size_t>(s), 2.0 * s - 1);
            data.StationColumn("ProfileEnd")->Set(static_cast<std::size_t>(s), 2.0 * s + 1);
        }
        model.Settings().kind = kGraphBursts;
        model.Settings().bottom = "StationNumber";
    }
    // Fills rows from 0 upward in list order. The list should hold no more values than there are
    // stations; rows beyond its end keep what they had.
    void SetColumn(const char* field, std::initializer_list<double> values) {
        std::size_t i = 0;
        for (double v : values)
            data.StationColumn(field)->Set(i++, v);
    }
    // Declared before the model, whose initialiser takes this document: members are built in
    // declaration order and destroyed in reverse.
    COrvProcessedData data;
    GraphModel model{data};
};

TEST(NiceStepRule, OneTwoOrFiveTimesAPowerOfTenForAboutThreeParts) {
    struct Case {
        double range, step;
    };
    // Each expected step is the largest 1, 2 or 5 times a power of ten that does not exceed a
    // third of the range. A range of 10 gives 3.33, hence 2; 20 gives 6.67, hence 5. The sign is
    // ignored, so -30 behaves as 30, and a zero range falls back to 1.
    for (const Case c : {Case{10, 2}, Case{3, 1}, Case{12, 2}, Case{100, 20}, Case{0.9, 0.2},
                         Case{20, 5}, Case{-30, 10}, Case{1000, 200}, Case{7, 2}, Case{0, 1}}) {
        EXPECT_DOUBLE_EQ(NiceStep(c.range), c.step) << c.range;
    }
}

TEST(GraphScale, StationsOneToTwelveRunFromHalfToTwelveAndAHalfInWholeSteps) {
    Stations s(12);
    s.model.Reload();
    // A count axis gets half a unit at both ends, so 1 to 12 becomes 0.5 to 12.5. The range of 12
    // then gives a step of 2.
    const AxisState& b = s.model.BottomAxis();
    EXPECT_DOUBLE_EQ(b.start, 0.5);
    EXPECT_DOUBLE_EQ(b.end, 12.5);
    EXPECT_DOUBLE_EQ(b.step, 2.0);
    EXPECT_DOUBLE_EQ(s.model.Plot().xStart, 0.5);
    EXPECT_DOUBLE_EQ(s.model.Plot().xEnd, 12.5);
}

TEST(GraphScale, StationColumnAllFiveRunsFromZeroToFiveThenTakesTheMargins) {
    Stations s(3);
    s.SetColumn("WaterDepth", {5, 5, 5});
    AxisScale scale;
    // Equal values would leave no range, so the scale of this station column starts at zero: 0 to
    // 5, with a step of 1. ScaleOf returns it without the margins, which Reload adds.
    ASSERT_TRUE(s.model.ScaleOf("WaterDepth", GraphAxis::Left, scale));
    EXPECT_EQ(scale, (AxisScale{0.0, 5.0, 1.0}));

    s.model.Settings().left = "WaterDepth";
    s.model.Reload();
    // Top widened by 5 % of 5, then the bottom by 5 % of 5.25.
    EXPECT_DOUBLE_EQ(s.model.LeftAxis().end, 5.25);
    // The order of the two margins shows in the number: 5 % of the widened 5.25 is 0.2625, while
    // widening the bottom first would give -0.25.
    EXPECT_DOUBLE_EQ(s.model.LeftAxis().start, -0.2625);
    EXPECT_DOUBLE_EQ(s.model.Plot().leftTop, 5.25);
    EXPECT_DOUBLE_EQ(s.model.Plot().leftBottom, -0.2625);
    ASSERT_EQ(s.model.Plot().left.size(), 1U);
    EXPECT_EQ(s.model.LeftAxis().title, "Depth (m)");
}

TEST(GraphScale, ManualScaleComesFromTheFieldSettings) {
    Stations s(3);
    const CollectionPtr& f = s.data.FindField("WaterDepth")->Settings();
    // With automatic scaling off the three manual values are taken as they stand. The step rule
    // would give 1 for a range of 4, so the 0.5 below shows that the manual step is used.
    f->SetItem("AutoScale", Variant(std::uint8_t{0}));
    f->SetItem("ScaleManualMin", Variant(-1.0));
    f->SetItem("ScaleManualMax", Variant(3.0));
    f->SetItem("ScaleManualStep", Variant(0.5));
    AxisScale scale;
    ASSERT_TRUE(s.model.ScaleOf("WaterDepth", GraphAxis::Left, scale));
    EXPECT_EQ(scale, (AxisScale{-1.0, 3.0, 0.5}));
}

TEST(GraphScale, EnglishUnitsScaleTheShownValues) {
    Stations s(2);
    s.SetColumn("WaterDepth", {1.0, 2.0});
    // Unit system 0 shows lengths in feet while the column keeps its metres, so the scale has to
    // convert: 2.0 m becomes about 6.56 ft.
    s.data.SetUnitSystem(0);
    AxisScale scale;
    ASSERT_TRUE(s.model.ScaleOf("WaterDepth", GraphAxis::Left, scale));
    EXPECT_DOUBLE_EQ(scale.minimum, 0.0);
    EXPECT_NEAR(scale.maximum, 2.0 * kFeetPerMetre, 1e-9);
    s.model.Settings().left = "WaterDepth";
    s.model.Reload();
    EXPECT_EQ(s.model.LeftAxis().title, "Depth (ft)");
    EXPECT_NEAR(s.model.Plot().left[0].yUnit(1.0), kFeetPerMetre, 1e-9);
}

TEST(GraphScale, SampleColumnWithEqualValuesWidensByOneEachWay) {
    COrvProcessedData data;
    data.BuildFieldTables(0, 4, 3, 0);
    for (int p = 0; p < 3; ++p) {
        data.AppendProfileRow(4);
        data.ProfileColumn("ProfileNumber")->Set(static_cast<std::size_t>(p), p + 1);
        data.ProfileColumn("Temperature")->Set(static_cast<std::size_t>(p), 12.0);
    }
    GraphModel model(data);
    AxisScale scale;
    ASSERT_TRUE(model.ScaleOf("Temperature", GraphAxis::Left, scale));
    // Sample columns with equal values keep the value in the middle, 12 giving 11 to 13, instead
    // of reaching down to zero as the station column does.
    EXPECT_DOUBLE_EQ(scale.minimum, 11.0);
    EXPECT_DOUBLE_EQ(scale.maximum, 13.0);
    ASSERT_TRUE(model.ScaleOf("ProfileNumber", GraphAxis::Bottom, scale));
    EXPECT_EQ(scale, (AxisScale{0.5, 3.5, 1.0}));
}

TEST(GraphScale, LocationAtTheBottomReachesTheOuterStationEnds) {
    Stations s(4);
    s.model.Settings().bottom = "ProfileLocation";
    AxisScale scale;
    ASSERT_TRUE(s.model.ScaleOf("ProfileLocation", GraphAxis::Bottom, scale));
    // The locations themselves run from 0 to 6. The scale uses the start of the first station and
    // the end of the last instead, so that bars drawn to the station edges stay inside the plot.
    EXPECT_DOUBLE_EQ(scale.minimum, -1.0);
    EXPECT_DOUBLE_EQ(scale.maximum, 7.0);
}

TEST(GraphScale, NoneOnTheLeftLeavesNoTicksAndNoSeries) {
    Stations s(3);
    s.model.Settings().left = "None";
    s.model.Settings().right = "WaterDepth";
    s.model.Reload();
    // A step of zero marks the empty axis: the tick and grid functions return no values for it.
    EXPECT_EQ(s.model.LeftAxis().step, 0.0);
    EXPECT_TRUE(s.model.LeftAxis().title.empty());
    EXPECT_TRUE(s.model.Plot().left.empty());
    EXPECT_EQ(s.model.Plot().right.size(), 1U);
    // The grid follows the right scale when the left one is empty.
    EXPECT_EQ(s.model.Plot().leftStep, 0.0);
    EXPECT_GT(s.model.Plot().rightStep, 0.0);
}

TEST(GraphScale, CellColumnsWithEqualEndsWidenByTenPercent) {
    COrvProcessedData data;
    data.BuildFieldTables(0, 3, 3, 0);
    data.EnsureStationRows(2, 3);
    for (int st = 0; st < 2; ++st) {
        for (std::size_t r = 0; r < 3; ++r) {
            data.StationCells(st).Column("CorrectedSpeed")->Set(r, 0.5);
            data.StationCells(st).Column("CellLocation")->Set(r, 0.25 + 0.5 * r);
        }
    }
    GraphModel model(data);
    model.Settings().kind = kGraphStationCells;
    model.Settings().bottom = "CorrectedSpeed";
    model.Settings().left = "CellLocation";
    AxisScale scale;
    ASSERT_TRUE(model.ScaleOf("CorrectedSpeed", GraphAxis::Bottom, scale));
    EXPECT_DOUBLE_EQ(scale.minimum, 0.0);  // 0.45 lowered to zero
    EXPECT_DOUBLE_EQ(scale.maximum, 0.55);

    model.Reload();
    // The quantity axis takes the margins too; depth grows downward.
    EXPECT_NEAR(model.BottomAxis().end, 0.55 * 1.05, 1e-12);
    EXPECT_GT(model.Plot().leftBottom, model.Plot().leftTop);
    ASSERT_EQ(model.Plot().left.size(), 1U);
    // For cell graphs the quantity is x and the location is y. No station was selected, and the
    // one series comes from station 0 although two stations have cells.
    EXPECT_EQ(model.Plot().left[0].x, data.StationCells(0).Column("CorrectedSpeed"));
}

// A station profile without one valid velocity (a vertical over a dry bank): the missing-value
// marker is in the cells, never at an end of the axis.
TEST(GraphScale, CellColumnsWithoutAValidValueKeepTheMissingMarkerOffTheAxis) {
    COrvProcessedData data;
    data.BuildFieldTables(0, 3, 3, 0);
    data.EnsureStationRows(2, 3);
    for (int st = 0; st < 2; ++st) {
        for (std::size_t r = 0; r < 3; ++r) {
            data.StationCells(st).Column("CorrectedSpeed")->SetMissing(r);
            data.StationCells(st).Column("CellLocation")->Set(r, 0.25 + 0.5 * r);
        }
    }
    GraphModel model(data);
    model.Settings().kind = kGraphStationCells;
    model.Settings().bottom = "CorrectedSpeed";
    model.Settings().left = "CellLocation";
    for (int units : {1, 0}) {
        data.SetUnitSystem(units);
        model.Reload();
        const AxisState& b = model.BottomAxis();
        // 0 to 1 m/s (3.28 ft/s) with the margins, not the marker's -32767.
        EXPECT_GT(b.start, -0.2) << units;
        EXPECT_LT(b.end, 3.5) << units;
        EXPECT_GT(b.end, 1.0) << units;
        EXPECT_LE(TickValues(b.start, b.end, b.step).size(), 16U);
    }
}

TEST(GraphSeriesBuild, ASeriesWithOneValidPointDrawsItsDot) {
    // The start edge carries no speed; the first vertical is the only point.
    Stations s(2);
    s.SetColumn("MeanPrfSpeed", {kMissingValue, 0.4});
    s.data.StationColumn("MeanPrfSpeed")->SetMissing(0);
    s.model.Settings().left = "MeanPrfSpeed";
    s.model.Reload();
    ASSERT_EQ(s.model.Plot().left.size(), 1U);
    const GraphSeries& series = s.model.Plot().left[0];
    EXPECT_FALSE(series.drawDots);
    EXPECT_TRUE(DrawsDots(series));
    const auto runs = LineRuns(series, MakeScales(s.model.Plot(), {0, 0, 100, 100}), true);
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_EQ(runs[0].size(), 1U);  // no line to draw
    // Its axis runs from 0 to the point, with the margins.
    EXPECT_NEAR(s.model.LeftAxis().end, 0.42, 1e-12);

    // A marker stored with a valid mask is no point either.
    s.data.StationColumn("MeanPrfSpeed")->Set(0, kMissingValue);
    EXPECT_FALSE(PointValid(series, 0));
    EXPECT_TRUE(DrawsDots(series));
    s.SetColumn("MeanPrfSpeed", {0.3, 0.4});
    EXPECT_FALSE(DrawsDots(series));  // two points: the line shows them
}

TEST(GraphCellSeries, TheSeriesOfAFieldWithAColumnPerBeamNameTheBeams) {
    COrvProcessedData data;
    data.BuildFieldTables(0, 3, 3, 0);
    data.EnsureStationRows(1, 3);
    GraphModel model(data);
    model.Settings().kind = kGraphStationCells;
    model.Settings().bottom = "Amplitude";
    model.Settings().left = "CellLocation";
    model.Reload();
    std::vector<std::string> names;
    for (const GraphSeries& series : model.Plot().left)
        names.push_back(series.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Beam 1", "Beam 2", "Beam 3"}));
    EXPECT_EQ(model.BottomAxis().title, "Amplitude (counts)");
}

TEST(GraphSeriesBuild, SeriesShareTheDataSetColumns) {
    Stations s(3);
    s.SetColumn("WaterDepth", {1, 2, 3});
    s.model.Settings().left = "WaterDepth";
    s.model.Reload();
    const GraphSeries& g = s.model.Plot().left.at(0);
    // Pointers are compared, not values: the series refers to the document's own columns, so no
    // copy has to be kept in step with them.
    EXPECT_EQ(g.y, s.data.StationColumn("WaterDepth"));
    EXPECT_EQ(g.x, s.data.StationColumn("StationNumber"));
    EXPECT_EQ(g.count, 3);
    EXPECT_EQ(g.name, "Depth");
}

TEST(GraphSeriesBuild, StationBarsSpanHalfAStationOrTheStationWidth) {
    Stations s(3);
    s.SetColumn("WaterDepth", {1, 2, 3});
    s.data.FindField("WaterDepth")->Settings()->SetItem("DrawBars", Variant(std::uint8_t{1}));
    s.model.Settings().left = "WaterDepth";
    s.model.Reload();
    const GraphSeries& g = s.model.Plot().left.at(0);
    EXPECT_EQ(g.barStyle, 1);
    ASSERT_NE(g.aux1, nullptr);
    // Row 1 is station number 2, whose bar runs half a station to each side, 1.5 to 2.5.
    EXPECT_DOUBLE_EQ(g.aux1->Value(1), 1.5);
    EXPECT_DOUBLE_EQ(g.aux2->Value(1), 2.5);

    // g is not read after this: Reload rebuilds the series list, and a reference into the old one
    // may dangle. The checks below fetch the series again.
    s.model.Settings().bottom = "ProfileLocation";
    s.model.Reload();
    EXPECT_EQ(s.model.Plot().left.at(0).aux1, s.data.StationColumn("ProfileStart"));
    EXPECT_EQ(s.model.Plot().left.at(0).aux2, s.data.StationColumn("ProfileEnd"));
}

// "% Discharge" without a rating (the stored column missing throughout) shows the shares of the
// measured total, scaled to them; with a rating the stored shares. The legend says which.
TEST(GraphSeriesBuild, TheShareGraphShowsTheMeasuredShareWithoutARating) {
    Stations s(4);
    s.SetColumn("DischargeTotal", {0.0, 1.0, 3.0, 0.0});
    s.SetColumn("IsEdge", {1, 0, 0, 1});
    for (std::size_t i = 0; i < 4; ++i)
        s.data.StationColumn("PercentDischarge")->SetMissing(i);
    s.model.Settings().left = "PercentDischarge";
    s.model.Reload();
    ASSERT_EQ(s.model.Plot().left.size(), 1u);
    const GraphSeries& measured = s.model.Plot().left[0];
    EXPECT_EQ(measured.name, "% of measured Q");
    ASSERT_NE(measured.y, nullptr);
    EXPECT_DOUBLE_EQ(measured.y->Value(1), 25.0);
    EXPECT_DOUBLE_EQ(measured.y->Value(2), 75.0);
    EXPECT_GE(s.model.LeftAxis().end, 75.0);
    // The document is not changed by the graph.
    EXPECT_FALSE(s.data.StationColumn("PercentDischarge")->IsValid(1));

    s.data.SettingsTree()
        ->CreateNode("SiteInformation")
        ->SetItem("RatedDischargeInM3", Variant(8.0));
    s.SetColumn("PercentDischarge", {0.0, 12.5, 37.5, 0.0});
    s.model.Reload();
    ASSERT_EQ(s.model.Plot().left.size(), 1u);
    EXPECT_EQ(s.model.Plot().left[0].name, "% of rated Q");
    EXPECT_EQ(s.model.Plot().left[0].y, s.data.StationColumn("PercentDischarge"));
}

TEST(GraphSeriesBuild, WarningLevelsComeFromTheFieldSettings) {
    Stations s(2);
    s.model.Settings().left = "PercentDischarge";
    const CollectionPtr& f = s.data.FindField("PercentDischarge")->Settings();
    f->SetItem("EnableWarnings", Variant(std::uint8_t{1}));
    f->SetItem("WarningLevel", Variant(5.0));
    f->SetItem("AlertLevel", Variant(10.0));
    s.model.Reload();
    const GraphSeries& g = s.model.Plot().left.at(0);
    EXPECT_TRUE(g.warnings);
    EXPECT_EQ(g.warningLevel, 5.0);
    EXPECT_EQ(g.alertLevel, 10.0);
    // The levels show on the dots (a line has one colour), dots asked for or not.
    EXPECT_FALSE(g.drawDots);
    EXPECT_TRUE(DrawsDots(g));
}

TEST(GraphEvents, ReloadOnlyForTheEventsThatConcernTheGraph) {
    Stations s(2);
    s.model.Settings().left = "WaterDepth";
    // Field events carry an index into this table, so the test looks both fields up by name
    // instead of relying on their order.
    const CFieldTable& fields = s.data.ProfileFields();
    int depth = -1, other = -1;
    for (int i = 0; i < fields.Count(); ++i) {
        if (fields.At(i).Name() == "WaterDepth")
            depth = i;
        if (fields.At(i).Name() == "Temperature")
            other = i;
    }
    // Bursts show all stations at once, so choosing another station changes nothing here; the
    // station cells graph at the end must reload for the same event.
    EXPECT_FALSE(s.model.ShouldReload(kEventStationOrStage, 0, 0));
    EXPECT_TRUE(s.model.ShouldReload(kEventDataSet, 0, 0));
    EXPECT_TRUE(s.model.ShouldReload(kEventSampleAppended, 0, 0));
    EXPECT_TRUE(s.model.ShouldReload(kEventAllSettings, 0, 0));
    // A field's settings matter only when that field is on the graph. WaterDepth is on the left
    // axis, Temperature on none, and -1 names no field at all.
    EXPECT_TRUE(s.model.ShouldReload(kEventFieldSettings, depth, 0));
    EXPECT_FALSE(s.model.ShouldReload(kEventFieldSettings, other, 0));
    EXPECT_FALSE(s.model.ShouldReload(kEventFieldSettings, -1, 0));

    s.model.Settings().kind = kGraphProfiles;
    EXPECT_FALSE(s.model.ShouldReload(kEventFieldSettings, 0, 1));
    s.model.Settings().kind = kGraphStationCells;
    EXPECT_TRUE(s.model.ShouldReload(kEventStationOrStage, 0, 0));
}

TEST(GraphMenu, DrawArrowsClearsTheOtherStylesAndDotsClearArrows) {
    auto f = Collection::Create();
    f->SetItem("DrawLine", Variant(std::uint8_t{1}));
    f->SetItem("DrawBars", Variant(std::uint8_t{1}));
    ToggleDrawStyle(*f, 2004);
    // The fallback passed to Read is the opposite of the expected value, so a key that was never
    // written fails the check. DrawDot was not set above, which means the toggle must write its 0
    // explicitly.
    EXPECT_EQ(f->Read<int>("DrawArrows", 0), 1);
    EXPECT_EQ(f->Read<int>("DrawLine", 1), 0);
    EXPECT_EQ(f->Read<int>("DrawDot", 1), 0);
    EXPECT_EQ(f->Read<int>("DrawBars", 1), 0);
    ToggleDrawStyle(*f, 2002);
    EXPECT_EQ(f->Read<int>("DrawArrows", 1), 0);
    EXPECT_EQ(f->Read<int>("DrawDot", 0), 1);
    ToggleDrawStyle(*f, 2002);
    EXPECT_EQ(f->Read<int>("DrawDot", 1), 0);
}

// Searches depth first, a parent before its children, and returns the first match in menu order or
// null. The pointer refers into the vector passed in and is valid only while that menu exists; for
// a menu built inside an expression, that is until the end of the statement.
const MenuItem* FindItem(const std::vector<MenuItem>& menu, int id) {
    for (const MenuItem& m : menu) {
        if (m.id == id)
            return &m;
        if (const MenuItem* c = FindItem(m.children, id))
            return c;
    }
    return nullptr;
}

// Looks at the top level only, so a match also proves that the entry is not buried in a submenu.
const MenuItem* FindText(const std::vector<MenuItem>& menu, const std::string& text) {
    for (const MenuItem& m : menu) {
        if (m.text == text)
            return &m;
    }
    return nullptr;
}

TEST(GraphMenu, LeftAxisMenuListsSettingsUnitsStylesAndFields) {
    Stations s(2);
    s.model.Settings().left = "WaterDepth";
    const std::vector<MenuItem> menu = GraphMenu(s.model).AxisMenu(GraphAxis::Left);
    const MenuItem* setup = FindItem(menu, 1002);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->text, "Graph Setup");
    const MenuItem* sub = FindText(menu, "Depth Settings");
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(FindItem(sub->children, 4002), nullptr);
    const MenuItem* metres = FindItem(sub->children, 5001);
    ASSERT_NE(metres, nullptr);
    EXPECT_EQ(metres->text, "m");
    EXPECT_TRUE(metres->checked);
    ASSERT_NE(FindItem(sub->children, 5002), nullptr);
    EXPECT_EQ(FindItem(sub->children, 5002)->text, "ft");
    EXPECT_TRUE(FindItem(sub->children, 2001)->checked);
    EXPECT_FALSE(FindItem(sub->children, 2004)->checked);
    EXPECT_FALSE(FindItem(menu, 3001)->checked);
    // Position fields never appear as left parameters.
    for (const MenuItem& m : menu)
        EXPECT_NE(m.text, "Station No.");

    // Choosing "Draw Arrows" writes the field and asks for event 7 on it.
    const GraphAction a = GraphMenu(s.model).RunCommand(GraphAxis::Left, 2004);
    EXPECT_EQ(a.notify, kEventFieldSettings);
    EXPECT_EQ(s.data.ProfileFields().At(a.notifyField).Name(), "WaterDepth");
    EXPECT_EQ(s.data.FindField("WaterDepth")->Settings()->Read<int>("DrawArrows", 0), 1);

    // A unit choice switches the field's display unit.
    GraphMenu(s.model).RunCommand(GraphAxis::Left, 5002);
    EXPECT_EQ(s.data.FindField("WaterDepth")->DisplayUnitName(), "ft");

    // "None" empties the axis.
    EXPECT_TRUE(GraphMenu(s.model).RunCommand(GraphAxis::Left, 3001).reload);
    EXPECT_EQ(s.model.Settings().left, "None");
    EXPECT_TRUE(FindItem(GraphMenu(s.model).AxisMenu(GraphAxis::Left), 3001)->checked);
}

TEST(GraphMenu, BottomAxisOffersTheCountAndLocationWithoutStyles) {
    Stations s(2);
    std::vector<MenuItem> menu = GraphMenu(s.model).AxisMenu(GraphAxis::Bottom);
    EXPECT_EQ(FindItem(menu, 3002)->text, "Station No.");
    EXPECT_TRUE(FindItem(menu, 3002)->checked);
    EXPECT_EQ(FindItem(menu, 3003)->text, "Location");
    EXPECT_EQ(FindItem(menu, 3004), nullptr);
    EXPECT_EQ(FindItem(menu, 2001), nullptr);
    GraphMenu(s.model).RunCommand(GraphAxis::Bottom, 3003);
    EXPECT_EQ(s.model.Settings().bottom, "ProfileLocation");
    menu = GraphMenu(s.model).AxisMenu(GraphAxis::Bottom);
    EXPECT_EQ(FindItem(menu, 4002), nullptr);  // no "Show All Settings" for the location
}

TEST(GraphMenu, AdministratorSeesBurstsAndTheKindSwitchRenamesTheBottom) {
    Stations s(2);
    s.data.SetAdminMode(1);
    s.model.Settings().kind = kGraphProfiles;
    s.model.Settings().bottom = "ProfileNumber";
    const std::vector<MenuItem> menu = GraphMenu(s.model).AxisMenu(GraphAxis::Left);
    const MenuItem* graph = FindText(menu, "Graph Settings");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(FindItem(graph->children, 1002)->text, "Setup");
    EXPECT_FALSE(FindItem(graph->children, 1011)->checked);
    GraphMenu(s.model).RunCommand(GraphAxis::Left, 1011);
    EXPECT_EQ(s.model.Settings().kind, kGraphBursts);
    EXPECT_EQ(s.model.Settings().bottom, "StationNumber");
    GraphMenu(s.model).RunCommand(GraphAxis::Left, 1010);
    EXPECT_EQ(s.model.Settings().kind, kGraphProfiles);
    EXPECT_EQ(s.model.Settings().bottom, "ProfileNumber");
}

TEST(GraphSettingsNode, SavedValuesReadBackAndAbsentKeysKeepTheDefaults) {
    GraphSettings s;
    s.kind = kGraphBursts;
    s.left = "MeanPrfSpeed";
    s.bottom = "ProfileLocation";
    s.legendPosition = 4;
    s.colors.grid = MakeArgb(255, 211, 211, 211);
    auto node = Collection::Create();
    SaveGraphSettings(s, *node);
    // Read with plain defaults, so a value that differs from them must have come from the node.
    // The right field was not changed, and None is its default.
    const GraphSettings back = ReadGraphSettings(*node, GraphSettings{});
    EXPECT_EQ(back.kind, kGraphBursts);
    EXPECT_EQ(back.left, "MeanPrfSpeed");
    EXPECT_EQ(back.right, "None");
    EXPECT_EQ(back.bottom, "ProfileLocation");
    EXPECT_EQ(back.legendPosition, 4);
    EXPECT_EQ(back.colors.grid, MakeArgb(255, 211, 211, 211));

    GraphSettings defaults;
    defaults.left = "WaterDepth";
    EXPECT_EQ(ReadGraphSettings(*Collection::Create(), defaults).left, "WaterDepth");
}

}  // namespace
}  // namespace tarvik::graphs

namespace tarvik::graphs {
namespace {

TEST(GraphCellSeries, StationProfileCarriesTheExtrapolatedCurvesUnlessSwitchedOff) {
    COrvProcessedData data;
    data.BuildFieldTables(0, 4, 3, 0);
    data.EnsureStationRows(1, 4);
    data.Stations().push_back({0, 0, 1.0});
    data.AppendProfileRow(4);
    CColumnTable& t = data.StationTable();
    t.Column("WaterDepth")->Set(0, 2.0);
    t.Column("ValidCells")->Set(0, 3.0);
    t.Column("CorrTopSpeed")->Set(0, 0.5);
    t.Column("CorrBottomSpeed")->Set(0, 0.3);
    // The four cells lie between 0.5 and 1.25, inside the depth of 2.0, so a stretch stays open
    // above and below them for the two extrapolated curves.
    for (std::size_t r = 0; r < 4; ++r) {
        data.StationCells(0).Column("CellLocation")->Set(r, 0.5 + 0.25 * r);
        data.StationCells(0).Column("CorrectedSpeed")->Set(r, 0.6);
    }
    GraphModel model(data);
    model.Settings().kind = kGraphStationCells;
    model.Settings().bottom = "CorrectedSpeed";
    model.Settings().left = "CellLocation";
    auto node = Collection::Create();
    node->SetItem("Title", Variant("Extrapolated"));
    node->SetItem("PenColor", Variant(MakeArgb(255, 1, 2, 3)));
    // The model keeps this node rather than a copy: the change made to it at the end takes effect
    // with the next Reload alone. As long as ShowOnGraphs is absent the curves are drawn.
    model.SetExtrapolationNode(node);
    model.Reload();
    // The station's own profile, then the top and bottom curves of 30 points each.
    ASSERT_EQ(model.Plot().left.size(), 3U);
    for (std::size_t i = 1; i < 3; ++i) {
        const GraphSeries& c = model.Plot().left[i];
        EXPECT_EQ(c.count, 30);
        EXPECT_EQ(c.color, MakeArgb(255, 1, 2, 3));
        EXPECT_EQ(c.name, "Extrapolated");
    }
    node->SetItem("ShowOnGraphs", Variant(std::uint8_t{0}));
    model.Reload();
    EXPECT_EQ(model.Plot().left.size(), 1U);
}

}  // namespace
}  // namespace tarvik::graphs

namespace tarvik::graphs {
namespace {

// A graph only reads: reloading it must not count as a change of the document, or the next
// whole processing pass would run again for nothing.
TEST(GraphSeriesBuild, ReloadingLeavesTheDocumentUnchanged) {
    struct Kind {
        int kind;
        const char* bottom;
        const char* left;
    };
    const Kind kinds[] = {
        {kGraphProfiles, "StationNumber", "WaterDepth"},
        {kGraphBursts, "StationNumber", "WaterDepth"},
        {kGraphSampleCells, "CorrectedSpeed", "CellLocation"},
        {kGraphStationCells, "CorrectedSpeed", "CellLocation"},
        {kGraphProfilesAndBurst, "CorrectedSpeed", "CellLocation"},
    };
    for (const Kind& k : kinds) {
        Stations s(3);
        s.SetColumn("WaterDepth", {1, 2, 3});
        // The station is selected before the revision is read, so any effect of the selection on
        // the document is not counted against Reload.
        s.data.SetSelectedStation(1);
        s.model.Settings().kind = k.kind;
        s.model.Settings().bottom = k.bottom;
        s.model.Settings().left = k.left;
        const std::uint64_t before = s.data.Revision();
        s.model.Reload();
        EXPECT_EQ(s.data.Revision(), before) << "graph kind " << k.kind;
    }
}

}  // namespace
}  // namespace tarvik::graphs
