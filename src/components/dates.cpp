/*
 * Converts between calendar times, day counts in a double, and doubles whose bytes hold decimal
 * digits. DaysFromCivil and CivilFromDays do the calendar arithmetic as whole days from
 * 1970-01-01, and kEpoch shifts these to the automation epoch. Packed values are first unpacked
 * into three numbers and then checked, a date by ToAutomationDate and a time by its own limits.
 */
#include "components/dates.h"

#include <cmath>
#include <cstring>

namespace tarvik {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, as it indexes the table; ToAutomationDate tests the month before it calls
// this.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && IsLeap(y)) ? 29 : kDays[m - 1];
}

// Inverse of DaysFromCivil.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // Moves day 0 to 0000-03-01, the start of a 400-year era of 146097 days. The era is rounded
    // down for negative z too, so doe stays within 0 to 146096.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2 ? 1 : 0));
}

// Comes to -25569, so subtracting it makes 1970-01-01 automation day 25569.
const std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);

}  // namespace

// Years are counted from March, which puts the leap day last and lets one formula give the start
// of each month. For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306, so doe is 135080 and the
// result 0.
std::int64_t DaysFromCivil(int year, int month, int day) {
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned mp = static_cast<unsigned>(month > 2 ? month - 3 : month + 9);
    const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::optional<double> ToAutomationDate(const CalendarTime& t) {
    if (t.year < 100 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59 || t.millisecond < 0 ||
        t.millisecond > 999) {
        return std::nullopt;
    }
    // On 1899-12-29 at 06:00, days is -1 and time 0.25, giving -1.25; a day later the same hour
    // gives 0.25.
    const auto days = static_cast<double>(DaysFromCivil(t.year, t.month, t.day) - kEpoch);
    const double time =
        static_cast<double>(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond) /
        static_cast<double>(kMsPerDay);
    // Before the epoch the integer part counts back while the fraction still adds time of day.
    return days >= 0 ? days + time : days - time;
}

std::optional<CalendarTime> FromAutomationDate(double value) {
    // The bound keeps the cast to whole days and the year arithmetic in range; the exact year
    // limits are tested after the conversion.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return std::nullopt;
    const double whole = std::trunc(value);
    const double frac = std::fabs(value - whole);
    auto day = static_cast<std::int64_t>(whole);
    std::int64_t ms = std::llround(frac * static_cast<double>(kMsPerDay));
    // Rounding can reach a full day, which would read as 24:00. It becomes midnight of the next
    // day, and adding 1 is right before the epoch as well, since the day number still rises with
    // the calendar.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += 1;
    }
    CalendarTime t;
    CivilFromDays(day + kEpoch, t.year, t.month, t.day);
    if (t.year < 100 || t.year > 9999)
        return std::nullopt;
    t.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<int>(ms % 60);
    ms /= 60;
    t.minute = static_cast<int>(ms % 60);
    t.hour = static_cast<int>(ms / 60);
    return t;
}

// The tens byte is not limited to one digit: for the year 2024 byte 5 is 202 and byte 4 is 4, and
// UnpackDigits restores 202 x 10 + 4. A high part up to 2559 fits this way.
double PackDigits(int high, int middle, int low) {
    const unsigned char bytes[8] = {
        static_cast<unsigned char>(low % 10),
        static_cast<unsigned char>(low / 10),
        static_cast<unsigned char>(middle % 10),
        static_cast<unsigned char>(middle / 10),
        static_cast<unsigned char>(high % 10),
        static_cast<unsigned char>(high / 10),
        0,
        0,
    };
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | bytes[i];
    double d = 0.0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

PackedParts UnpackDigits(double packed) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &packed, sizeof bits);
    auto byte = [bits](int i) { return static_cast<int>((bits >> (8 * i)) & 0xFF); };
    return PackedParts{byte(5) * 10 + byte(4), byte(3) * 10 + byte(2), byte(1) * 10 + byte(0)};
}

std::optional<double> PackedDateToAutomation(double packed) {
    const PackedParts p = UnpackDigits(packed);
    return ToAutomationDate(CalendarTime{p.high, p.middle, p.low, 0, 0, 0, 0});
}

std::optional<double> PackedTimeToAutomation(double packed) {
    const PackedParts p = UnpackDigits(packed);
    // The parts come from unsigned bytes and cannot be negative, so the upper limits are enough.
    // 12:00:00 gives 43200 / 86400 = 0.5.
    if (p.high > 23 || p.middle > 59 || p.low > 59)
        return std::nullopt;
    return static_cast<double>((p.high * 60 + p.middle) * 60 + p.low) / 86400.0;
}

}  // namespace tarvik
