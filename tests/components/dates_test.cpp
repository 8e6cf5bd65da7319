/*
 * Checks the conversions between calendar times, automation dates (days since 30 December 1899 as
 * a double) and packed dates, which keep decimal digits in the bytes of a double. Automation dates
 * are tested in both directions, including rounding and refused input. Packed values are compared
 * bit by bit, unpacked again, and then converted to automation dates, where impossible dates and
 * times are turned away.
 */
#include "components/dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tarvik {
namespace {

TEST(AutomationDate, KnownDaysAroundTheEpochAndLeapDays) {
    struct Case {
        CalendarTime t;
        double days;
    };
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1899, 12, 31, 0, 0, 0, 0}, 1.0},
        {{1899, 12, 29, 0, 0, 0, 0}, -1.0},
        {{1899, 12, 29, 6, 0, 0, 0}, -1.25},  // the fraction adds time even before the epoch
        {{1899, 12, 30, 12, 0, 0, 0}, 0.5},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{1900, 3, 1, 0, 0, 0, 0}, 61.0},  // 1900 is not a leap year
        {{2000, 2, 29, 0, 0, 0, 0}, 36585.0},
        {{2000, 3, 1, 0, 0, 0, 0}, 36586.0},
        {{2007, 7, 2, 9, 5, 0, 0}, 39265.0 + (9 * 60 + 5) / 1440.0},
        {{2024, 2, 29, 18, 0, 0, 0}, 45351.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        const auto d = ToAutomationDate(c.t);
        ASSERT_TRUE(d);
        // The tolerance of 1e-9 days is about 0.09 ms, less than the millisecond to which
        // FromAutomationDate rounds.
        EXPECT_NEAR(*d, c.days, 1e-9);
        const auto back = FromAutomationDate(c.days);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.t);
    }
}

TEST(AutomationDate, InvalidPartsDoNotConvert) {
    // Year 99 is refused and not taken as 1999.
    const CalendarTime bad[] = {
        {2001, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2007, 13, 1, 0, 0, 0, 0},
        {2007, 0, 1, 0, 0, 0, 0},  {2007, 1, 0, 0, 0, 0, 0},  {2007, 1, 1, 24, 0, 0, 0},
        {2007, 1, 1, 0, 60, 0, 0}, {2007, 1, 1, 0, 0, 60, 0}, {99, 1, 1, 0, 0, 0, 0},
    };
    for (const auto& t : bad)
        EXPECT_FALSE(ToAutomationDate(t));
    EXPECT_FALSE(FromAutomationDate(std::nan("")));
}

TEST(AutomationDate, RoundsToTheMillisecondAcrossMidnight) {
    // About 0.009 ms before midnight, so rounding has to carry into the next day and not give
    // 24:00.
    const auto t = FromAutomationDate(1.0 - 1e-10);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (CalendarTime{1899, 12, 31, 0, 0, 0, 0}));
}

// Copies the bytes of the double, since the tests care about the exact pattern and not the tiny
// number it stands for.
std::uint64_t Bits(double d) {
    std::uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

TEST(PackedDate, DigitsSitInTheBytes) {
    // 2 July 2007: day 02, month 07, year 2007 -> bytes 2,0,7,0,7,200.
    EXPECT_EQ(Bits(PackDate(2007, 7, 2)), 0x0000C80700070002ull);
    EXPECT_EQ(UnpackDigits(PackDate(2007, 7, 2)), (PackedParts{2007, 7, 2}));
    // The whole year, as the file format describes it: 2026 -> bytes 6, 202.
    EXPECT_EQ(Bits(PackDate(2026, 12, 15)), 0x0000CA0601020105ull);
    EXPECT_EQ(UnpackDigits(PackDate(2026, 12, 15)), (PackedParts{2026, 12, 15}));
    // 09:05:30 -> bytes 0,3,5,0,9,0.
    EXPECT_EQ(Bits(PackTime(9, 5, 30)), 0x0000000900050300ull);
    EXPECT_EQ(UnpackDigits(PackTime(9, 5, 30)), (PackedParts{9, 5, 30}));
    EXPECT_EQ(UnpackDigits(0.0), (PackedParts{0, 0, 0}));
}

// Unpacking does not judge the digits; the conversions to automation dates do. A packed 0.0 has
// month 0 and day 0, so it is no date.
TEST(PackedDate, OutOfRangeDigitsReadBackAsWritten) {
    EXPECT_EQ(UnpackDigits(PackTime(25, 60, 60)), (PackedParts{25, 60, 60}));
    EXPECT_EQ(UnpackDigits(PackTime(99, 99, 99)), (PackedParts{99, 99, 99}));
    EXPECT_FALSE(PackedTimeToAutomation(PackTime(25, 0, 0)));
    EXPECT_FALSE(PackedDateToAutomation(PackDate(2007, 2, 30)));
    EXPECT_FALSE(PackedDateToAutomation(0.0));
}

TEST(PackedDate, TimesOrderByTimeOfDayAndConvert) {
    // The hour lies in the highest bytes used, tens above units, so comparing the doubles compares
    // times: 9 is stored as 0x0009 and 10 as 0x0100.
    EXPECT_LT(PackTime(9, 59, 59), PackTime(10, 0, 0));
    EXPECT_LT(PackTime(0, 0, 1), PackTime(23, 0, 0));
    EXPECT_NEAR(*PackedTimeToAutomation(PackTime(18, 0, 0)), 0.75, 1e-12);
    EXPECT_NEAR(*PackedDateToAutomation(PackDate(2000, 2, 29)), 36585.0, 0);
}

}  // namespace
}  // namespace tarvik
