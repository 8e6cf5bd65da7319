#include "fields/field_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fields/table_descriptor.h"

namespace tarvik {
namespace {

// Storage and display unit start out the same, so a test that needs them to differ changes the
// display unit afterwards.
FieldDefinition Def(const char* name, const char* title, int columns, const char* unit = "m") {
    FieldDefinition d;
    d.name = name;
    d.title = title;
    d.unitCode = 1;
    d.storageUnit = unit;
    d.displayUnit = unit;
    d.numColumns = columns;
    d.precision = 2;
    d.visible = true;
    return d;
}

TEST(CFieldTable, AddReturnsCountAndKeepsTheFirstOfADuplicate) {
    UnitCatalogue units;
    CFieldTable table(units);
    EXPECT_EQ(table.Add(Def("ProfileNumber", "Profile No.", 1)), 1);
    EXPECT_EQ(table.Add(Def("Depth", "Depth", 1)), 2);
    // Zero marks the refusal, as a successful Add returns the new count, which is at least 1. The
    // title and column count of the first definition stay.
    EXPECT_EQ(table.Add(Def("ProfileNumber", "Other Title", 3)), 0);
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.At(0).Title(), "Profile No.");
    EXPECT_EQ(table.At(0).NumColumns(), 1);
    EXPECT_EQ(table.IndexOf("Depth"), 1);
    EXPECT_EQ(table.Find("depth"), nullptr);  // names match exactly
}

TEST(CFieldTable, DefaultSettingsAndColumnNodes) {
    UnitCatalogue units;
    CFieldTable table(units);
    table.Add(Def("Velocity", "Velocity", 2));
    table.Add(Def("Area", "Area", 1));
    const CField& v = *table.Find("Velocity");
    const Collection& s = *v.Settings();
    EXPECT_EQ(s.Item("NumColumns"), Variant(std::int32_t{2}));
    EXPECT_EQ(s.Item("AutoScale"), Variant(std::uint8_t{1}));
    EXPECT_EQ(s.Item("DrawDot"), Variant(std::uint8_t{0}));
    EXPECT_EQ(s.Item("PenWidth"), Variant(std::uint8_t{3}));
    EXPECT_EQ(s.Item("Precision"), Variant(std::uint8_t{2}));
    EXPECT_EQ(s.Item("LineSmoothing"), Variant(std::uint8_t{1}));
    EXPECT_EQ(s.Item("WarningLevel"), Variant(1.0));
    EXPECT_EQ(s.Item("AlertLevel"), Variant(10.0));
    EXPECT_EQ(s.Item("WarningColor"), Variant(std::uint32_t{0xFFFFA500}));
    EXPECT_EQ(s.Item("AlertColor"), Variant(std::uint32_t{0xFFFF0000}));
    ASSERT_EQ(v.ColumnSettings().size(), 2u);
    // Titles get a number, counted from 1, when a field has several columns. The single column of
    // "Area" below keeps the plain title.
    EXPECT_EQ(v.ColumnSettings()[0]->Item("Title").ToText(), "Velocity 1");
    EXPECT_EQ(v.ColumnSettings()[1]->Item("Title").ToText(), "Velocity 2");
    EXPECT_EQ(v.ColumnSettings()[0]->Item("PenColor"), Variant(std::uint32_t{0xFF0000FF}));
    EXPECT_EQ(v.ColumnSettings()[1]->Item("PenColor"), Variant(std::uint32_t{0xFFFF0000}));
    const CField& a = *table.Find("Area");
    ASSERT_EQ(a.ColumnSettings().size(), 1u);
    EXPECT_EQ(a.ColumnSettings()[0]->Item("Title").ToText(), "Area");
}

TEST(CFieldTable, DescriptorBytesOfOneFieldRecord) {
    UnitCatalogue units;
    CFieldTable table(units);
    table.Add(Def("Velocity", "Velocity", 3, "m/s"));
    table.Add(Def("Area", "Area", 1, "m2"));
    // Set after the field was added, to show that the descriptor takes the field's current unit
    // code and not the 1 from the definition.
    table.At(0).SetUnitCode(4);
    const auto d = BuildTableDescriptor(table);
    // A head of 6 bytes and two records of 45 bytes each, 96 in total.
    ASSERT_EQ(d.size(), 6u + 2 * 45);
    // Head: version 1, two fields, row size (3 + 1) x 8.
    const std::uint8_t head[6] = {1, 0, 2, 0, 32, 0};
    EXPECT_EQ(std::memcmp(d.data(), head, 6), 0);
    // Starts as zeros, and the loop compares all 45 bytes, so the unused rest of the name and unit
    // texts must be zero as well.
    std::uint8_t rec[45] = {};
    // Numbers are stored with the low byte first, as the field code here and the float further
    // down show.
    rec[0] = 0x10;  // 10000 = 0x2710
    rec[1] = 0x27;
    std::memcpy(rec + 2, "Velocity", 8);
    rec[22] = 4;
    std::memcpy(rec + 24, "m/s", 3);
    rec[36] = 0x00;  // 1.0f = 0x3F800000
    rec[37] = 0x00;
    rec[38] = 0x80;
    rec[39] = 0x3F;
    rec[40] = 2;
    rec[41] = 12;
    rec[42] = 8;
    rec[43] = 3;
    rec[44] = 0;
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(d[6 + static_cast<std::size_t>(i)], rec[i]) << "byte " << i;
    // The second record starts at 6 + 45 = 51, and its name follows the two bytes of the field
    // code.
    EXPECT_EQ(d[6 + 45 + 2], 'A');

    // Reads the same bytes back. The definition regains its name, display unit and column count
    // from the record alone.
    const auto parsed = ParseTableDescriptor(d);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].name, "Velocity");
    EXPECT_EQ((*parsed)[0].displayUnit, "m/s");
    EXPECT_EQ((*parsed)[0].numColumns, 3);
    EXPECT_EQ((*parsed)[1].name, "Area");
    auto damaged = d;
    // One byte short, 95 instead of 96, so the size no longer fits the two records announced in
    // the head.
    damaged.pop_back();
    EXPECT_FALSE(ParseTableDescriptor(damaged));
    damaged = d;
    // The head says 32 for (3 + 1) x 8 and the records still add up to that, so this single change
    // must be enough to reject the whole descriptor.
    damaged[4] = 31;  // row size disagrees
    EXPECT_FALSE(ParseTableDescriptor(damaged));
}

TEST(CFieldTable, SavedSettingsApplyByNameAndNeverChangeColumnCount) {
    UnitCatalogue units;
    CFieldTable saved(units);
    saved.Add(Def("Velocity", "Velocity", 4, "m/s"));
    saved.Add(Def("Gone", "Gone", 1));
    saved.Find("Velocity")->Settings()->SetItem("PenWidth", Variant(std::uint8_t{7}));
    // The unit is dereferenced directly, so "ft/s" has to exist in the catalogue. Both tables in
    // this test share that catalogue.
    saved.Find("Velocity")->SetDisplayUnit(*units.Find("ft/s"));
    saved.Find("Velocity")->SetVisible(false);
    saved.Find("Velocity")
        ->ColumnSettings()[1]
        ->SetItem("PenColor", Variant(std::uint32_t{0xFF123456}));
    Collection node;
    saved.SaveFieldSettings(node);
    ASSERT_TRUE(node.IsNode("Velocity"));
    // The column count is saved although it is not restored; the table read back below keeps its
    // own 2.
    EXPECT_EQ(node.At("Velocity")->Item("NumColumns"), Variant(std::int32_t{4}));
    EXPECT_EQ(node.At("Velocity")->Item("DisplayUnitName").ToText(), "ft/s");
    EXPECT_EQ(node.At("Velocity")->At("ColumnSettings")->Count(), 4);

    CFieldTable now(units);
    // Two columns against four in the saved node: the first two sets of column settings are taken
    // over, the others have no column to go to.
    now.Add(Def("Velocity", "Velocity", 2, "m/s"));
    now.ApplyFieldSettings(node);  // "Gone" is ignored
    EXPECT_EQ(now.Count(), 1);
    const CField& v = *now.Find("Velocity");
    EXPECT_EQ(v.NumColumns(), 2);
    EXPECT_EQ(v.Settings()->Item("PenWidth"), Variant(std::uint8_t{7}));
    EXPECT_EQ(v.DisplayUnitName(), "ft/s");
    EXPECT_FALSE(v.IsVisible());
    ASSERT_EQ(v.ColumnSettings().size(), 2u);
    // The colour was saved for column index 1 and returns at the same index, so column settings
    // are matched by position.
    EXPECT_EQ(v.ColumnSettings()[1]->Item("PenColor"), Variant(std::uint32_t{0xFF123456}));
}

TEST(CFieldTable, UnknownSavedDisplayUnitKeepsTheCurrentOne) {
    UnitCatalogue units;
    CFieldTable table(units);
    table.Add(Def("Depth", "Depth", 1));
    Collection node;
    auto f = node.CreateNode("Depth");
    // This name is not in the catalogue, and the field keeps "m" rather than lose its unit. The
    // node holds nothing else, so the checks below also cover absent settings.
    f->SetItem("DisplayUnitName", Variant("parsec"));
    table.ApplyFieldSettings(node);
    EXPECT_EQ(table.At(0).DisplayUnitName(), "m");
    EXPECT_EQ(table.At(0).FieldCode(), 10000);  // default when absent
    EXPECT_EQ(table.At(0).NumColumns(), 1);
}

// A manual scale is kept in the unit shown: a change of unit system converts it, so the axis
// keeps its meaning (0 to 3 m is 0 to 9.84 ft, not 0 to 3 ft) and comes back as it was; a
// saved field takes its unit and scale as they were saved together.
TEST(CFieldTable, AManualScaleKeepsItsMeaningWhenTheUnitsChange) {
    UnitCatalogue units;
    CFieldTable table(units);
    table.Add(Def("Depth", "Depth", 1, "m"));
    table.Add(Def("Temperature", "Temperature", 1, "C"));
    table.Add(Def("Untouched", "Untouched", 1, "m"));
    Collection& depth = *table.Find("Depth")->Settings();
    depth.SetItem("ScaleManualMin", Variant(0.0));
    depth.SetItem("ScaleManualMax", Variant(3.0));
    depth.SetItem("ScaleManualStep", Variant(0.5));
    Collection& temperature = *table.Find("Temperature")->Settings();
    temperature.SetItem("ScaleManualMin", Variant(0.0));
    temperature.SetItem("ScaleManualMax", Variant(20.0));
    temperature.SetItem("ScaleManualStep", Variant(5.0));
    const Collection& untouched = *table.Find("Untouched")->Settings();

    table.SwitchDisplayUnits(false);
    EXPECT_EQ(table.Find("Depth")->DisplayUnitName(), "ft");
    EXPECT_DOUBLE_EQ(depth.Read<double>("ScaleManualMin", -1), 0.0);
    EXPECT_DOUBLE_EQ(depth.Read<double>("ScaleManualMax", -1), 3.0 * kFeetPerMetre);
    EXPECT_DOUBLE_EQ(depth.Read<double>("ScaleManualStep", -1), 0.5 * kFeetPerMetre);
    // Degrees: the ends with the offset, the step without it.
    EXPECT_DOUBLE_EQ(temperature.Read<double>("ScaleManualMin", -1), 32.0);
    EXPECT_DOUBLE_EQ(temperature.Read<double>("ScaleManualMax", -1), 68.0);
    EXPECT_DOUBLE_EQ(temperature.Read<double>("ScaleManualStep", -1), 9.0);
    // Defaults that were never stored stay defaults.
    EXPECT_FALSE(untouched.Has("ScaleManualMax"));
    // Switching to the same system again changes nothing.
    table.SwitchDisplayUnits(false);
    EXPECT_DOUBLE_EQ(depth.Read<double>("ScaleManualMax", -1), 3.0 * kFeetPerMetre);

    // Saved in feet, read into a table shown in metres: taken as saved, then converted by the
    // unit system the program applies.
    Collection saved;
    table.SaveFieldSettings(saved);
    CFieldTable reopened(units);
    reopened.Add(Def("Depth", "Depth", 1, "m"));
    reopened.ApplyFieldSettings(saved);
    const Collection& again = *reopened.Find("Depth")->Settings();
    EXPECT_EQ(reopened.Find("Depth")->DisplayUnitName(), "ft");
    EXPECT_DOUBLE_EQ(again.Read<double>("ScaleManualMax", -1), 3.0 * kFeetPerMetre);
    reopened.SwitchDisplayUnits(true);
    EXPECT_NEAR(again.Read<double>("ScaleManualMax", -1), 3.0, 1e-12);
    EXPECT_NEAR(again.Read<double>("ScaleManualStep", -1), 0.5, 1e-12);

    table.SwitchDisplayUnits(true);
    EXPECT_NEAR(temperature.Read<double>("ScaleManualMin", -1), 0.0, 1e-12);
    EXPECT_NEAR(temperature.Read<double>("ScaleManualStep", -1), 5.0, 1e-12);
}

}  // namespace
}  // namespace tarvik
