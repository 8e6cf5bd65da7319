#pragma once
// Dates as the program stores them:
// - automation dates: days since 1899-12-30 as a double, the fraction the time of day (before
//   that day the integer part counts back and the fraction still adds the time of day);
// - packed dates and times of profile rows: doubles whose eight bytes (little-endian, byte 0
//   least significant) are decimal digits, not a number.
#include <cstdint>
#include <optional>

namespace tarvik {

struct CalendarTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const CalendarTime&) const = default;
};

// nullopt when the parts are not a valid date (year 100..9999, month 1..12, a day of that month,
// hour 0..23, minute and second 0..59, millisecond 0..999).
std::optional<double> ToAutomationDate(const CalendarTime& t);

// The calendar time of an automation date, rounded to the millisecond; nullopt outside years
// 100..9999 or for a value that is not finite.
std::optional<CalendarTime> FromAutomationDate(double days);

// Days from 1970-01-01 for a proleptic Gregorian date (no validation).
std::int64_t DaysFromCivil(int year, int month, int day);

struct PackedParts {
    int high = 0;    // year, or hours
    int middle = 0;  // month, or minutes
    int low = 0;     // day, or seconds
    bool operator==(const PackedParts&) const = default;
};

// Bytes 0-5: low mod 10, low div 10, middle mod 10, middle div 10, high mod 10, high div 10;
// bytes 6-7 zero. Each byte keeps its low eight bits.
double PackDigits(int high, int middle, int low);
// Reads high = byte5 x 10 + byte4, middle = byte3 x 10 + byte2, low = byte1 x 10 + byte0.
PackedParts UnpackDigits(double packed);

inline double PackDate(int year, int month, int day) {
    return PackDigits(year, month, day);
}
inline double PackTime(int hour, int minute, int second) {
    return PackDigits(hour, minute, second);
}

// The packed date as an automation date (midnight), nullopt when it is not a valid date.
std::optional<double> PackedDateToAutomation(double packed);
// The packed time as a time-of-day fraction of a day, nullopt when it is not a valid time.
std::optional<double> PackedTimeToAutomation(double packed);

}  // namespace tarvik
