/*
 * Checks the mean of compass headings in degrees, which has to average directions rather than
 * numbers: 350 and 10 give 0, where a plain mean gives 180.
 */
#include "instrument/heading_average.h"

#include <gtest/gtest.h>

#include "components/text_format.h"

namespace tarvik {
namespace {

TEST(HeadingAverage, AveragesAcrossNorth) {
    HeadingAverage a;
    EXPECT_FALSE(a.Mean().has_value());
    a.Add(350.0);
    a.Add(10.0);
    ASSERT_TRUE(a.Mean().has_value());
    EXPECT_EQ(Format("%.1f", *a.Mean()), "0.0");
    EXPECT_EQ(a.Count(), 2);
}

TEST(HeadingAverage, OneHeadingComesBack) {
    for (double h : {0.0, 45.0, 90.0, 179.9, 180.0, 270.0, 359.5}) {
        HeadingAverage a;
        a.Add(h);
        EXPECT_NEAR(*a.Mean(), h, 1e-6) << h;
        EXPECT_GE(*a.Mean(), 0.0);
        EXPECT_LT(*a.Mean(), 360.0);
    }
}

TEST(HeadingAverage, MeanOfSeveralByHand) {
    // 80, 90, 100: symmetric about 90. 260 and 280: about 270.
    HeadingAverage a;
    for (double h : {80.0, 90.0, 100.0})
        a.Add(h);
    EXPECT_NEAR(*a.Mean(), 90.0, 1e-6);
    // Reset drops the three earlier headings; left in, they would pull the mean away from 270.
    a.Reset();
    a.Add(260.0);
    a.Add(280.0);
    EXPECT_NEAR(*a.Mean(), 270.0, 1e-6);
    EXPECT_EQ(MeanHeading(0, 0.0, 0.0), 0.0);
}

}  // namespace
}  // namespace tarvik
