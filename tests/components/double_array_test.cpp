/*
 * Checks that an array of doubles with a validity mask per element keeps the two in step through
 * growing, appending, erasing and shrinking, and that minimum and maximum look at valid elements
 * only.
 */
#include "components/double_array.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(DoubleArray, NewElementsAreMissingAndRangeSkipsThem) {
    DoubleArray a;
    a.Allocate(10);
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_FALSE(a.Minimum());
    a.SetSize(4);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a.Data()[i], 32767.0);
        EXPECT_EQ(a.Mask()[i], 0);
    }
    EXPECT_FALSE(a.Maximum());
    a.Set(1, -2.5);
    a.Set(3, 7.0);
    a.Set(0, -100.0, kMaskMissing);  // a masked value never counts
    EXPECT_EQ(a.Mask()[1], 255);
    EXPECT_EQ(*a.Minimum(), -2.5);
    EXPECT_EQ(*a.Maximum(), 7.0);
}

TEST(DoubleArray, AppendEraseAndShrinkKeepValuesAndMasksTogether) {
    DoubleArray a;
    for (int i = 0; i < 1000; ++i)
        a.Append(i, i % 2 ? kMaskValid : kMaskMissing);
    EXPECT_EQ(a.Count(), 1000u);
    // Removes indexes 10 to 989, so old element 990 lands at index 10 with its even-number mask of
    // 0, and 991 at 11 with 255.
    a.Erase(10, 980);
    ASSERT_EQ(a.Count(), 20u);
    EXPECT_EQ(a.Value(9), 9.0);
    EXPECT_EQ(a.Value(10), 990.0);
    EXPECT_EQ(a.MaskAt(10), 0);
    EXPECT_EQ(a.MaskAt(11), 255);
    a.Erase(18, 100);  // clamped at the end
    EXPECT_EQ(a.Count(), 18u);
    a.Erase(50, 1);  // beyond the end: nothing
    EXPECT_EQ(a.Count(), 18u);
    // Leaves 0, masked out, and 1, valid.
    a.SetSize(2);
    EXPECT_EQ(*a.Maximum(), 1.0);
    a.AppendMissing();
    EXPECT_FALSE(a.IsValid(2));
}

}  // namespace
}  // namespace tarvik
