#include "instrument/orv_cells_from_depth.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// Minimum blanking and the instrument's cell limits, then a maximum depth.
COrvSystem System(int blankCm, double minCellCm, double maxCellCm, double depthCm) {
    COrvSystem s;
    s.SetSystemValue("Oper", "MinBlankLengthInCm", Variant(static_cast<std::uint8_t>(blankCm)));
    s.SetCellSizeRangeInCm(minCellCm, maxCellCm);
    s.SetEstimatedDepth(depthCm);
    s.SetNumberOfCells(7);
    s.SetCellSizeInCm(77);
    s.SetBlankingDistanceInCm(70);
    return s;
}

TEST(OrvCellsFromDepth, ChoosesFewCellsThatCoverTheDepth) {
    struct Case {
        int blank;
        double minCell, maxCell, depth;
        int cells, size;
    };
    const Case cases[] = {
        // 4.75 m to cover: 33 cells of 15 cm are too many; 20 cm gives trunc(23.75) + 2.
        {25, 15, 200, 500, 25, 20},
        // 2.75 m: 15 cm cells suffice, trunc(18.3) + 2.
        {25, 15, 200, 300, 20, 15},
        // 5.55 m: 20 cm gives 29; 30 cm gives trunc(18.5) + 2.
        {25, 15, 200, 580, 20, 30},
        // Even parity of the smallest cell (10 cm): candidates 10, 20, ... 90 cm gives 23.
        {25, 10, 200, 2000, 23, 90},
        // Largest cell 50 cm: nothing reaches 25 or 50 cells; 50 cm with 62 cells is within 75.
        {25, 15, 50, 3025, 62, 50},
        // The largest cell itself is a candidate (top is the largest plus 1 cm).
        {20, 15, 40, 940, 25, 40},
        // Exact division: 5 m in 20 cm cells is 25 + 2 cells, so 30 cm with trunc(16.7) + 2.
        {25, 15, 200, 525, 18, 30},
    };
    for (const Case& c : cases) {
        COrvSystem s = System(c.blank, c.minCell, c.maxCell, c.depth);
        ASSERT_TRUE(ApplyCellsFromDepth(s)) << c.depth;
        EXPECT_EQ(s.NumberOfCells(), c.cells) << c.depth;
        EXPECT_EQ(s.CellSizeInCm(), c.size) << c.depth;
        EXPECT_EQ(s.BlankingDistanceInCm(), c.blank) << c.depth;
    }
}

TEST(OrvCellsFromDepth, NothingChangesWhenEven128CellsCannotCover) {
    const struct {
        double minCell, maxCell, depth;
    } cases[] = {
        {15, 50, 100000},  // 50 cm cells would need 2001
        {15, 15, 5000},    // no candidate at all below the largest cell plus 1 cm
        {0, 200, 500},     // no usable smallest cell
        {-1, -1, 500},     // the instrument gave no limits
    };
    for (const auto& c : cases) {
        COrvSystem s = System(25, c.minCell, c.maxCell, c.depth);
        OrvCellChoice choice;
        EXPECT_FALSE(ChooseCellsFromDepth(s, choice)) << c.depth;
        EXPECT_FALSE(ApplyCellsFromDepth(s)) << c.depth;
        EXPECT_EQ(s.NumberOfCells(), 7);
        EXPECT_EQ(s.CellSizeInCm(), 77);
        EXPECT_EQ(s.BlankingDistanceInCm(), 70);
    }
}

TEST(OrvCellsFromDepth, LastFallbackAllows128Cells) {
    // 40 cm at most: 25.6 m of profile needs trunc(64) + 2 = 66 cells at 40 cm... within 75;
    // 50 m needs 125 + 2 = 127 at 40 cm, allowed only by the last step.
    COrvSystem s = System(25, 15, 40, 5025);
    ASSERT_TRUE(ApplyCellsFromDepth(s));
    EXPECT_EQ(s.NumberOfCells(), 127);
    EXPECT_EQ(s.CellSizeInCm(), 40);
    COrvSystem t = System(25, 15, 40, 5145);  // 51.2 m: 130 cells, too many
    EXPECT_FALSE(ApplyCellsFromDepth(t));
}

}  // namespace
}  // namespace tarvik
