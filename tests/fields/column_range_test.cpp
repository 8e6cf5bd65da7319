#include "fields/column_range.h"

#include <gtest/gtest.h>

#include "fields/field_table.h"

namespace tarvik {
namespace {

struct RangeFixture : ::testing::Test {
    // Must stay above fields, which is constructed from it; members are built in the order of
    // their declaration.
    UnitCatalogue units;
    CFieldTable fields{units};
    CColumnTable table{3};

    void SetUp() override {
        FieldDefinition d;
        d.name = "Velocity";
        d.numColumns = 2;
        fields.Add(d);
        table.AddColumn(*fields.Find("Velocity"), 0);
        table.AddColumn(*fields.Find("Velocity"), 1);
    }
};

TEST(NiceStep, OneTwoOrFiveTimesAPowerOfTen) {
    // A third of the range is taken down to 1, 2 or 5 times a power of ten: 41 / 3 = 13.7 gives
    // 10. A third of exactly 0.5, from 1.5, gives 0.2. A negative range counts by its size, and
    // zero gives 1.
    const struct {
        double range;
        double step;
    } cases[] = {{41.0, 10.0},    {10.0, 2.0}, {1.5, 0.2}, {-9.0, 2.0},
                 {0.0036, 0.001}, {16.0, 5.0}, {0.0, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(NiceStep(c.range), c.step, 1e-12) << c.range;
}

TEST_F(RangeFixture, NoFieldGivesFalseAndTheStartValues) {
    // Filled with other numbers first, so the checks prove that the call overwrites the range even
    // though it returns false.
    ColumnRange r{5, 6, 7};
    EXPECT_FALSE(GetColumnRange(table, "Speed", 4, r));
    EXPECT_EQ(r.minimum, 0.0);
    EXPECT_EQ(r.maximum, 1.0);
    EXPECT_EQ(r.step, 1.0);
}

TEST_F(RangeFixture, AllMissingOrNoColumnGivesTheEmptyRange) {
    ColumnRange r;
    ASSERT_TRUE(GetColumnRange(table, "Velocity", 4, r));
    EXPECT_EQ(r.minimum, 32767.0);
    EXPECT_EQ(r.maximum, -32767.0);
    // The third argument limits how many columns are scanned. With 0 none is, and the result is
    // still true because the field exists.
    ASSERT_TRUE(GetColumnRange(table, "Velocity", 0, r));
    EXPECT_EQ(r.minimum, 32767.0);
    EXPECT_EQ(r.maximum, -32767.0);
}

TEST_F(RangeFixture, EqualEndsAreWidenedByTenPercent) {
    table.Column("Velocity", 0)->Set(0, 2.0);
    table.Column("Velocity", 1)->Set(2, 2.0);
    ColumnRange r;
    ASSERT_TRUE(GetColumnRange(table, "Velocity", 4, r));
    EXPECT_DOUBLE_EQ(r.minimum, 1.8);
    EXPECT_DOUBLE_EQ(r.maximum, 2.2);
    // Ten percent of zero is zero, so the ends stay equal here. GetRangeOverTables deals with this
    // case by raising the maximum to 1, as its test shows.
    table.Column("Velocity", 0)->Set(0, 0.0);
    table.Column("Velocity", 1)->Set(2, 0.0);
    ASSERT_TRUE(GetColumnRange(table, "Velocity", 4, r));
    EXPECT_EQ(r.minimum, 0.0);
    EXPECT_EQ(r.maximum, 0.0);
}

TEST_F(RangeFixture, ScansOnlyTheAllowedColumnsAndValidValues) {
    table.Column("Velocity", 0)->Set(0, -1.0);
    table.Column("Velocity", 0)->Set(1, 3.0);
    table.Column("Velocity", 0)->Set(2, 50.0, kMaskMissing);
    table.Column("Velocity", 1)->Set(0, 9.0);
    ColumnRange r;
    // Only the first column is scanned, so the 9.0 in the second has no effect. The masked 50.0 is
    // passed over in both calls.
    ASSERT_TRUE(GetColumnRange(table, "Velocity", 1, r));
    EXPECT_EQ(r.minimum, -1.0);
    EXPECT_EQ(r.maximum, 3.0);
    EXPECT_DOUBLE_EQ(r.step, 1.0);  // 4 / 3 -> 1
    ASSERT_TRUE(GetColumnRange(table, "Velocity", 4, r));
    EXPECT_EQ(r.maximum, 9.0);
    EXPECT_DOUBLE_EQ(r.step, 2.0);  // 10 / 3 -> 2
}

TEST_F(RangeFixture, RangeOverStationTablesStartsAtZeroForPositiveValues) {
    CColumnTable second{2};
    second.AddColumn(*fields.Find("Velocity"), 0);
    second.AddColumn(*fields.Find("Velocity"), 1);
    table.Column("Velocity", 0)->Set(0, 3.0);
    table.Column("Velocity", 1)->Set(0, 5.0);
    second.Column("Velocity", 0)->Set(1, 7.0);
    ColumnRange r = GetRangeOverTables({&table, &second}, "Velocity", 4);
    EXPECT_EQ(r.minimum, 0.0);
    EXPECT_DOUBLE_EQ(r.maximum, 7.7);  // the lone 7.0 of the second table is widened first
    EXPECT_DOUBLE_EQ(r.step, 2.0);

    CColumnTable empty{2};
    empty.AddColumn(*fields.Find("Velocity"), 0);
    r = GetRangeOverTables({&empty}, "Velocity", 4);
    // Nothing valid: 0 to 1, never the missing-value marker as an end.
    EXPECT_EQ(r.minimum, 0.0);
    EXPECT_EQ(r.maximum, 1.0);

    empty.Column("Velocity", 0)->Set(0, 0.0);
    r = GetRangeOverTables({&empty}, "Velocity", 4);
    EXPECT_EQ(r.minimum, 0.0);
    EXPECT_EQ(r.maximum, 1.0);
    empty.Column("Velocity", 0)->Set(0, -2.0);
    r = GetRangeOverTables({&empty}, "Velocity", 4);
    EXPECT_DOUBLE_EQ(r.minimum, -2.2);
    EXPECT_DOUBLE_EQ(r.maximum, -1.8);
}

}  // namespace
}  // namespace tarvik
