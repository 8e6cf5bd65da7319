/*
 * Drives COrvSetupVerifier::Verify with tables of rows, where each row names a parameter, a
 * closure that edits a COrvSystem and the exact message expected, an empty one standing for
 * acceptance. Check builds a new system for every row, applies Base, then runs the row's closure,
 * so rows share no state and a closure can override the baseline. The helpers at the top produce
 * and combine those closures. The last two tests call the verifier directly, because they look at
 * what it keeps between calls and at a verifier built without a system.
 */
#include "instrument/orv_setup_verifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvik {
namespace {

using Setup = std::function<void(COrvSystem&)>;

// The cast decides which integer type the Variant holds. Values must fit the width: U8(256) would
// store 0 and quietly test something else.
Variant U8(unsigned v) {
    return Variant(static_cast<std::uint8_t>(v));
}
// Interval and blanking rows use this 16-bit width, so 32767 is the largest interval they can
// present. The 43200 second upper limit therefore shows up only in message text and is not reached
// by a row.
Variant I16(int v) {
    return Variant(static_cast<std::int16_t>(v));
}
Variant I32(int v) {
    return Variant(static_cast<std::int32_t>(v));
}

// One value in one node of the "System" tree.
Setup Put(const char* node, const char* key, Variant v) {
    // The capture copies the two pointers, not the characters behind them, so node and key must
    // outlive the closure. String literals do. The Variant itself is copied into the closure.
    return [=](COrvSystem& s) { s.SetSystemValue(node, key, v); };
}
// Steps run in list order, so a later write to the same key replaces an earlier one. The lag rows
// rely on this: geometry writes an operating range of 2, and a following step changes it to 5 or
// 9.
Setup All(std::vector<Setup> steps) {
    // Capturing by value gives the closure its own copy of the vector. A reference would dangle as
    // soon as All returns.
    return [=](COrvSystem& s) {
        for (const Setup& step : steps)
            step(s);
    };
}
// Changes the unit in which limits are reported, not the unit of the inputs: rows using it still
// write centimetres and expect bounds converted to feet, for example 500 cm as 16.40 ft.
const Setup kFeet = [](COrvSystem& s) { s.SetUnitSystem(0); };
// Changes how other values are read as well as which limits apply: averaging and profiling
// intervals become tenths of a second, and cell sizes become millimetres.
const Setup kPulseCoherent = Put("Setup", "PCMode", U8(1));

// A 3000 kHz system with cells 15..200 cm, at most 100 cells, 25 cm minimum blanking.
void Base(COrvSystem& s) {
    // Code 0 selects the 3000 kHz limits. Rows for other systems overwrite this same key, which
    // works because Base runs before the row's closure.
    s.SetSystemValue("Conf", "SystemFreq", U8(0));
    // Both installed flags start at 1 so that the temperature mode and recorder rules pass by
    // default. A row testing absence has to clear the flag itself.
    s.SetSystemValue("Conf", "TemperatureInstalled", U8(1));
    s.SetSystemValue("Conf", "RecorderInstalled", U8(1));
    // This is the lower bound of the blanking and echo sounder ranges, so changing it would alter
    // the 0.25 m and 0.82 ft texts expected below.
    s.SetSystemValue("Oper", "MinBlankLengthInCm", U8(25));
    // The lower end counts twice: it is the smallest accepted cell, and it is subtracted from the
    // 600 cm system range to give the 585 cm blanking maximum. Pulse-coherent rows are held to
    // 10..2000 mm instead.
    s.SetCellSizeRangeInCm(15.0, 200.0);
    s.SetMaxNumberOfCells(100);
}

// Rows are filled by position, so the field order is part of every table. The message is compared
// in full, including line breaks and the padding spaces in front of short numbers.
struct Case {
    const char* parameter;
    Setup setup;
    std::string message;  // empty: accepted
};

// Uses EXPECT rather than ASSERT, so one failing row does not hide the rows after it. The index
// printed on failure counts from 0 within the table passed in.
void Check(const std::vector<Case>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        COrvSystem s;
        Base(s);
        c.setup(s);
        COrvSetupVerifier v(s);
        // Starting from non-empty text proves that an accepted parameter clears the caller's
        // string. With an empty start, a Verify that never touched it would look correct.
        std::string message = "left over";
        const bool ok = v.Verify(c.parameter, message);
        // The expected result is derived from the message, so a row cannot ask for a refusal
        // without text or an acceptance with text.
        EXPECT_EQ(ok, c.message.empty()) << c.parameter << " case " << i;
        EXPECT_EQ(message, c.message) << c.parameter << " case " << i;
    }
}

// Each refused name breaks one rule only: "ABCDEF" has valid letters but six of them, "abc12" has
// a valid length but lower-case letters, and "AB-1" is short enough but holds a hyphen. For
// comment lines, 60 characters is the last accepted length.
TEST(OrvSetupVerifier, FileNameAndCommentLines) {
    const auto name = [](const char* n) { return Put("Setup", "DeploymentName", Variant(n)); };
    const std::string letters = "The file name can only contain letters (A-Z) or numbers (0-9).";
    Check({
        {"DeploymentName", name(""), "The file name must not be left blank."},
        {"DeploymentName", name("ABCDEF"), "The file name must not be more than 5 characters."},
        {"DeploymentName", name("abc12"), letters},
        {"DeploymentName", name("AB-1"), letters},
        {"DeploymentName", name("ABC12"), ""},
        {"DeploymentName", name("Z"), ""},
        {"CommentLine1", Put("Setup", "CommentLine1", Variant(std::string(60, 'x'))), ""},
        {"CommentLine1", Put("Setup", "CommentLine1", Variant(std::string(61, 'x'))),
         "The first comment line must not\nbe more than 60 characters."},
        {"CommentLine2", Put("Setup", "CommentLine2", Variant(std::string(61, 'x'))),
         "The second comment line must not\nbe more than 60 characters."},
        {"CommentLine3", Put("Setup", "CommentLine3", Variant(std::string(61, 'x'))),
         "The third comment line must not\nbe more than 60 characters."},
    });
}

// The same stored number means different times in the two modes. A value of 4 is 4 s normally and
// 0.4 s in pulse-coherent mode, while 5 is accepted in both, as 5 s against a minimum of 5 and as
// 0.5 s against a minimum of 0.5.
TEST(OrvSetupVerifier, AveragingAndProfilingIntervals) {
    const auto avg = [](int a) { return Put("Setup", "AveragingInterval", I16(a)); };
    // Profiling rows set the averaging interval too, because the rules compare the two. Equal
    // values pass the ordering rule, so 4 with 4 in pulse-coherent mode gets as far as the range
    // message.
    const auto prof = [](int p) { return Put("Setup", "ProfilingInterval", I16(p)); };
    const std::string avgSec = "The averaging interval must\nbe between 5 and 43200 seconds.";
    const std::string avgTenths = "The averaging interval must\nbe between 0.5 and 3600.0 seconds.";
    const std::string order =
        "The profiling interval must be greater\nthan or equal to the averaging interval.";
    const std::string bottom =
        "The profiling interval can be no more than 10 seconds greater\nthan the averaging "
        "interval for Bottom Tracking systems.";
    // Bottom tracking adds a cap relative to the averaging interval: with 30 s averaging, 40 s
    // passes and 41 s fails. The same 41 s without this step is accepted, which shows that the cap
    // depends on the option.
    const auto bt = Put("Options", "BottomTrack", U8(1));
    Check({
        {"AveragingInterval", avg(4), avgSec},
        {"AveragingInterval", avg(5), ""},
        {"AveragingInterval", avg(32767), ""},
        {"AveragingInterval", All({avg(4), kPulseCoherent}), avgTenths},
        {"AveragingInterval", All({avg(5), kPulseCoherent}), ""},
        {"ProfilingInterval", All({avg(30), prof(29)}), order},
        {"ProfilingInterval", All({avg(30), prof(30)}), ""},
        {"ProfilingInterval", All({avg(5), prof(9)}),
         "The profiling interval must\nbe between 10 and 43200 seconds."},
        {"ProfilingInterval", All({avg(5), prof(10)}), ""},
        {"ProfilingInterval", All({avg(30), prof(41), bt}), bottom},
        {"ProfilingInterval", All({avg(30), prof(40), bt}), ""},
        {"ProfilingInterval", All({avg(30), prof(41)}), ""},
        {"ProfilingInterval", All({avg(4), prof(4), kPulseCoherent}),
         "The profiling interval must\nbe between 0.5 and 3600.0 seconds."},
        {"ProfilingInterval", All({avg(5), prof(5), kPulseCoherent, bt}), ""},
    });
}

TEST(OrvSetupVerifier, DepthsDeclinationSalinityAndTemperature) {
    const auto fixed = [](double cm) {
        return Put("Setup", "FixedMountingDepthInCm", Variant(cm));
    };
    // Numbers are padded to five characters, which is why two spaces stand before 0.00 but one
    // before 16.40. Collapsing them would break the comparison.
    const std::string depthM = "Mounting depth should be in\nthe range of  0.00 to  5.00 m.";
    const std::string depthFt = "Mounting depth should be in\nthe range of  0.00 to 16.40 ft.";
    // Goes through the system's setter instead of Put, so the row does not depend on where the
    // estimated depth is stored. The capture is by value because the closure outlives this call.
    const auto maxDepth = [](double cm) {
        return [cm](COrvSystem& s) { s.SetEstimatedDepth(cm); };
    };
    const auto mhz15 = Put("Conf", "SystemFreq", U8(1));
    // Writes the tree directly so that an out-of-range angle reaches the rule. The row that calls
    // SetMagneticDeclination(999) instead expects acceptance, so the setter must not leave 999
    // where the rule reads it.
    const auto decl = [](double d) { return Put("Other", "MagneticDeclination", Variant(d)); };
    const auto sal = [](double v) { return Put("Setup", "UserSalinity", Variant(v)); };
    // Inputs are degrees Celsius even when the message is in Fahrenheit: the bounds -5 and 50
    // become -5 x 1.8 + 32 = 23 and 50 x 1.8 + 32 = 122. Salinity has no such conversion, and its
    // text stays the same with kFeet.
    const auto temp = [](double v) { return Put("Setup", "UserTemperature", Variant(v)); };
    // Mode 0 needs no sensor, mode 1 passes only with one installed, and mode 2 is refused even
    // though Base installs the sensor.
    const auto mode = [](unsigned m) { return Put("Setup", "TemperatureMode", U8(m)); };
    const auto noSensor = Put("Conf", "TemperatureInstalled", U8(0));
    const std::string salinity = "Water salinity should be in the range of 0 to 60.";
    Check({
        {"FixedMountingDepthInCm", fixed(500), ""},
        {"FixedMountingDepthInCm", fixed(0), ""},
        {"FixedMountingDepthInCm", fixed(500.5), depthM},
        {"FixedMountingDepthInCm", All({fixed(-1), kFeet}), depthFt},
        // The maximum depth is judged by itself against the range of the system (6 m at
        // 3000 kHz, 24 m at 1500 kHz), whatever the fixed mounting depth.
        {"EstimatedDepth", maxDepth(600), ""},
        {"EstimatedDepth", All({maxDepth(0), fixed(501)}), ""},
        {"EstimatedDepth", maxDepth(600.5),
         "Maximum depth should be in\nthe range of  0.00 to  6.00 m."},
        {"EstimatedDepth", All({maxDepth(-1), kFeet}),
         "Maximum depth should be in\nthe range of  0.00 to 19.69 ft."},
        {"EstimatedDepth", All({maxDepth(-5000), mhz15}),
         "Maximum depth should be in\nthe range of  0.00 to 24.00 m."},
        {"EstimatedDepth", All({maxDepth(100000), mhz15}),
         "Maximum depth should be in\nthe range of  0.00 to 24.00 m."},
        {"EstimatedDepth", All({maxDepth(2400), mhz15}), ""},
        {"MountingMethod", fixed(501), ""},
        {"MagneticDeclination", decl(360), ""},
        {"MagneticDeclination", decl(-360), ""},
        {"MagneticDeclination", decl(360.5),
         "Magnetic declination should be in\nthe range of -360.00 to 360.00 deg."},
        {"MagneticDeclination", [](COrvSystem& s) { s.SetMagneticDeclination(999); }, ""},
        {"UserSalinity", sal(60), ""},
        {"UserSalinity", sal(0), ""},
        {"UserSalinity", sal(60.1), salinity},
        {"UserSalinity", All({sal(-0.1), kFeet}), salinity},
        {"TemperatureMode", All({mode(0), noSensor}), ""},
        {"TemperatureMode", All({mode(1), noSensor}),
         "Temperature Mode can only be set to NO for systems without a temperature sensor."},
        {"TemperatureMode", mode(1), ""},
        {"TemperatureMode", mode(2), "Temperature Mode must be either USER or MEASURED."},
        {"UserTemperature", temp(-5), ""},
        {"UserTemperature", temp(50), ""},
        {"UserTemperature", temp(50.1),
         "Water Temperature should be in the range of  -5.0 to  50.0 deg C."},
        {"UserTemperature", All({temp(-5.1), kFeet}),
         "Water Temperature should be in the range of  23.0 to 122.0 deg F."},
    });
}

TEST(OrvSetupVerifier, CellsCellSizeBlankingAndEchoSounder) {
    const auto cells = [](int n) { return Put("Setup", "NumberOfCells", I32(n)); };
    const auto size = [](int s) { return Put("Setup", "CellSizeInCm", I32(s)); };
    const auto blank = [](int b) { return Put("Setup", "BlankingDistanceInCm", I16(b)); };
    // Takes a double so that a fraction just under the limit, 24.9 cm against 25, can be tested.
    // The range is the same one as for blanking, 25 to 585 cm.
    const auto echo = [](double e) {
        return Put("Other", "EchoSounderMountingDepthInCm", Variant(e));
    };
    const std::string cellsMsg = "Number of cells should be between 1 and 100.";
    const std::string sizeM = "Cell size should be in\nthe range of  0.15 to  2.00 m.";
    // Feet are the centimetre limits divided by 30.48: 15 gives 0.49 and 200 gives 6.56. Likewise
    // the blanking limits 25 and 585 give 0.82 and 19.19.
    const std::string sizeFt = "Cell size should be in\nthe range of  0.49 to  6.56 ft.";
    const std::string sizePc = "Cell size should be in\nthe range of  0.01 to  2.00 m.";
    const std::string blankM = "Blanking distance should be in\nthe range of  0.25 to  5.85 m.";
    const std::string blankFt = "Blanking distance should be in\nthe range of  0.82 to 19.19 ft.";
    Check({
        {"NumberOfCells", cells(0), cellsMsg},
        {"NumberOfCells", cells(1), ""},
        {"NumberOfCells", cells(100), ""},
        {"NumberOfCells", cells(101), cellsMsg},
        {"CellSizeInCm", size(14), sizeM},
        {"CellSizeInCm", size(15), ""},
        {"CellSizeInCm", size(200), ""},
        {"CellSizeInCm", All({size(201), kFeet}), sizeFt},
        // Pulse-coherent sizes are millimetres against 10..2000 mm.
        {"CellSizeInCm", All({size(9), kPulseCoherent}), sizePc},
        {"CellSizeInCm", All({size(10), kPulseCoherent}), ""},
        {"CellSizeInCm", All({size(2000), kPulseCoherent}), ""},
        {"CellSizeInCm", All({size(2001), kPulseCoherent}), sizePc},
        // Blanking 25 .. 600 - 15 cm.
        {"BlankingDistanceInCm", blank(24), blankM},
        {"BlankingDistanceInCm", blank(25), ""},
        {"BlankingDistanceInCm", blank(585), ""},
        {"BlankingDistanceInCm", All({blank(586), kFeet}), blankFt},
        {"EchoSounderMountingDepthInCm", echo(24.9),
         "Echo sounder mounting depth should be in\nthe range of  0.25 to  5.85 m."},
        {"EchoSounderMountingDepthInCm", echo(585), ""},
        {"EchoSounderMountingDepthInCm", All({echo(586), kFeet}),
         "Echo sounder mounting depth should be in\nthe range of  0.82 to 19.19 ft."},
    });
}

// The two rules differ by half a cell. ProfilingRange compares n x size + blanking, and
// AbsoluteProfilingRange compares (n + 0.5) x size + blanking with a separate limit, 6.5 m instead
// of 6 m at 3000 kHz. Reaching a limit exactly is accepted.
TEST(OrvSetupVerifier, ProfilingRanges) {
    // The size is in centimetres normally but in millimetres once kPulseCoherent is added, while
    // blanking stays in centimetres. So (30, 100, 20) in that mode is 30 x 10 + 20 = 320 cm.
    const auto setup = [](int n, int size, int blank) {
        return All({Put("Setup", "NumberOfCells", I32(n)), Put("Setup", "CellSizeInCm", I32(size)),
                    Put("Setup", "BlankingDistanceInCm", I16(blank))});
    };
    const std::string tail = " by changing the number of cells, cell size or blanking distance.";
    const std::string exceed = "The profiling parameters exceed the maximum range of this system ";
    // Rounding to one decimal can make the range and the limit look alike in a refusal: 20.5 x 30
    // + 36 = 651 cm is over 650 cm, yet both print as 6.5 m. The comparison must use the unrounded
    // value.
    const std::string absolute =
        "The profiling parameters significantly exceed the maximum range of this system ";
    // The lag is a tighter bound than the system range when it is short. A reach of 320 cm fails a
    // lag of 300 and passes a lag of 1000; with that longer lag, 520 cm then fails the 5 m limit.
    const auto lag = [](int cm) { return Put("Oper", "PlagCoh", I32(cm)); };
    Check({
        // 20 x 25 cm + 50 cm: 5.5 m and 5.625 m.
        {"ProfilingRange", setup(20, 25, 50), ""},
        {"AbsoluteProfilingRange", setup(20, 25, 50), ""},
        // 22 cells: exactly 6 m.
        {"ProfilingRange", setup(22, 25, 50), ""},
        // 23 cells: 6.25 m fails the range, 6.375 m passes the absolute range.
        {"ProfilingRange", setup(23, 25, 50),
         exceed + "(6.0 m). Please reduce the current range (6.2 m)" + tail},
        {"ProfilingRange", All({setup(23, 25, 50), kFeet}),
         exceed + "(19.7 ft). Please reduce the current range (20.5 ft)" + tail},
        {"AbsoluteProfilingRange", setup(23, 25, 50), ""},
        // (20.5 x 30 + 35) cm is exactly 6.5 m; one more centimetre fails.
        {"AbsoluteProfilingRange", setup(20, 30, 35), ""},
        {"AbsoluteProfilingRange", setup(20, 30, 36),
         absolute + "(6.5 m). Please reduce the current range (6.5 m)" + tail},
        {"AbsoluteProfilingRange", All({setup(24, 25, 50), kFeet}),
         absolute + "(21.3 ft). Please reduce the current range (21.7 ft)" + tail},
        // Pulse-coherent: 100 mm cells, the lag in cm bounds the range, then 5 m.
        {"ProfilingRange", All({setup(20, 100, 20), lag(300), kPulseCoherent}), ""},
        {"ProfilingRange", All({setup(30, 100, 20), lag(300), kPulseCoherent}),
         "The profiling parameters exceed the Profiling Lag. Please reduce the current range "
         "(3.20 m)" +
             tail},
        {"ProfilingRange", All({setup(30, 100, 20), lag(1000), kPulseCoherent}), ""},
        {"ProfilingRange", All({setup(50, 100, 20), lag(1000), kPulseCoherent}),
         exceed + "(5.0 m). Please reduce the current range (5.2 m)" + tail},
        // Pulse-coherent cell sizes are millimetres here too: 1500 kHz, 20 cells of 50 mm and
        // 20 cm blanking reach (20.5 x 5 + 20) cm = 1.225 m of 10 m.
        {"AbsoluteProfilingRange",
         All({setup(20, 50, 20), Put("Conf", "SystemFreq", U8(1)), kPulseCoherent}), ""},
        // 195 cells of 50 mm: (195.5 x 5 + 20) cm = 9.975 m passes, 196 cells 10.025 m fail.
        {"AbsoluteProfilingRange",
         All({setup(195, 50, 20), Put("Conf", "SystemFreq", U8(1)), kPulseCoherent}), ""},
        {"AbsoluteProfilingRange",
         All({setup(196, 50, 20), Put("Conf", "SystemFreq", U8(1)), kPulseCoherent}),
         absolute + "(10.0 m). Please reduce the current range (10.0 m)" + tail},
    });
}

TEST(OrvSetupVerifier, PulseCoherentParameters) {
    const auto oper = [](const char* key, int v) { return Put("Oper", key, I32(v)); };
    // Replaces the 25 cm blanking from Base with 10 cm and sets a 2 m operating range, which
    // together give the bounds quoted in the lag rows. It has to come first in All so that rows
    // can override the range.
    const auto geometry = All({oper("MinBlankLengthInCm", 10), oper("OperatingRangeInMeters", 2)});
    // The code selects both lag bounds. Slant angle matters for code 1: 199 allows a lag of 500,
    // while 200 and 250 cap it at 300. For codes 2 and 9 the upper bound is 0, below the lower
    // one, so no lag can satisfy both.
    const auto freq = [](unsigned code) { return Put("Conf", "SystemFreq", U8(code)); };
    const std::string plen = "Pulse Length should be in the range of  0.02 to  1.00 m.";
    const std::string lagM = "User Profiling Lag should be in the range of  0.15 to  1.50 m.";
    // Exactly half passes: with PlagCoh at 200, 100 is accepted and 101 refused. The later rows
    // raise PlagCoh to 400 or 500 so that 10, 11 and 201 stay under half of it and the 11..200
    // range decides. A resolution lag of 0 is accepted outright.
    const std::string half = "Resolution Lag must be less than half the profiling range.";
    // The sum may equal the lag: 60 + 40 = 100 passes against a lag of 100, and 60 + 41 = 101
    // fails. A row that sets ResBlankLenCoh to 500 without writing a resolution lag is accepted.
    const std::string ambiguity =
        "Ambiguity Cell range (Blanking + Cell Size) must be less than the Resolution Profiling "
        "Lag.";
    Check({
        {"PlenCohInCm", oper("PlenCohInCm", 1), plen},
        {"PlenCohInCm", oper("PlenCohInCm", 2), ""},
        {"PlenCohInCm", oper("PlenCohInCm", 100), ""},
        {"PlenCohInCm", All({oper("PlenCohInCm", 101), kFeet}),
         "Pulse Length should be in the range of  0.07 to  3.28 ft."},
        // 3000 kHz: lower min(10 + 5, 15), upper min(200, 150).
        {"PlagCoh", All({geometry, oper("PlagCoh", 14)}), lagM},
        {"PlagCoh", All({geometry, oper("PlagCoh", 15)}), ""},
        {"PlagCoh", All({geometry, oper("PlagCoh", 150)}), ""},
        {"PlagCoh", All({geometry, oper("PlagCoh", 151), kFeet}),
         "User Profiling Lag should be in the range of  0.49 to  4.92 ft."},
        // 1500 kHz: the slant angle picks the caps; range 5 m.
        {"PlagCoh",
         All({geometry, freq(1), oper("OperatingRangeInMeters", 5),
              Put("Conf", "SlantAngle", I32(250)), oper("PlagCoh", 301)}),
         "User Profiling Lag should be in the range of  0.20 to  3.00 m."},
        {"PlagCoh",
         All({geometry, freq(1), oper("OperatingRangeInMeters", 5),
              Put("Conf", "SlantAngle", I32(199)), oper("PlagCoh", 500)}),
         ""},
        {"PlagCoh",
         All({geometry, freq(1), oper("OperatingRangeInMeters", 5),
              Put("Conf", "SlantAngle", I32(200)), oper("PlagCoh", 301)}),
         "User Profiling Lag should be in the range of  0.20 to  3.00 m."},
        {"PlagCoh",
         All({geometry, freq(3), oper("OperatingRangeInMeters", 9), oper("PlagCoh", 800)}), ""},
        {"PlagCoh",
         All({geometry, freq(5), oper("OperatingRangeInMeters", 9), oper("PlagCoh", 401)}),
         "User Profiling Lag should be in the range of  0.30 to  4.00 m."},
        // 750 kHz accepts no lag at all.
        {"PlagCoh", All({geometry, freq(2), oper("PlagCoh", 60)}),
         "User Profiling Lag should be in the range of  0.60 to  0.00 m."},
        {"PlagCoh", All({geometry, freq(9), oper("PlagCoh", 0)}),
         "User Profiling Lag should be in the range of  0.10 to  0.00 m."},
        {"ResPlagCoh", oper("ResPlagCoh", 0), ""},
        {"ResPlagCoh", All({geometry, oper("PlagCoh", 200), oper("ResPlagCoh", 101)}), half},
        {"ResPlagCoh", All({geometry, oper("PlagCoh", 200), oper("ResPlagCoh", 100)}), ""},
        // lower 10 + 1, upper 200.
        {"ResPlagCoh", All({geometry, oper("PlagCoh", 400), oper("ResPlagCoh", 10)}),
         "Resolution Lag should be in the range of  0.11 to  2.00 m."},
        {"ResPlagCoh", All({geometry, oper("PlagCoh", 400), oper("ResPlagCoh", 11)}), ""},
        {"ResPlagCoh", All({geometry, oper("PlagCoh", 500), oper("ResPlagCoh", 201), kFeet}),
         "Resolution Lag should be in the range of  0.36 to  6.56 ft."},
        {"ResBlankLenCoh", All({oper("ResBlankLenCoh", 500)}), ""},
        {"ResBlankLenCoh",
         All({oper("ResPlagCoh", 100), oper("ResBlankLenCoh", 60), oper("ResCellSize", 40)}), ""},
        {"ResCellSize",
         All({oper("ResPlagCoh", 100), oper("ResBlankLenCoh", 60), oper("ResCellSize", 41)}),
         ambiguity},
    });
}

TEST(OrvSetupVerifier, BurstRecorderModeAndVelocity) {
    const auto setup = [](const char* key, int v) { return Put("Setup", key, I32(v)); };
    // BurstInterval and ProfilesPerBurst are judged only when burst mode is on. Without this step,
    // -5 and 0 are accepted; with it, they lie outside 0..43200 and 1..5000.
    const auto burst = setup("BurstMode", 1);
    // The product is the shortest burst interval accepted, and equality passes: 60 s x 10 = 600 s.
    // In pulse-coherent mode the profiling interval is in tenths, so the same numbers give 6.0 s x
    // 10 = 60 s, while the burst interval itself remains in whole seconds.
    const auto interval = [](int p, int n) {
        return All(
            {Put("Setup", "ProfilingInterval", I16(p)), Put("Setup", "ProfilesPerBurst", I32(n))});
    };
    const auto velocity = [](double v) { return Put("Other", "MaxHorizVelocity", Variant(v)); };
    const std::string velocityM =
        "Maximum horizontal velocity should\nbe in he range of  0.10 to  6.00 m/s.";
    Check({
        {"BurstMode", setup("BurstMode", 0), ""},
        {"BurstMode", setup("BurstMode", 1), ""},
        {"BurstMode", setup("BurstMode", 2),
         "Burst Mode must be set to either Enabled or Disabled."},
        {"BurstMode", setup("BurstMode", -1),
         "Burst Mode must be set to either Enabled or Disabled."},
        {"BurstInterval", setup("BurstInterval", -5), ""},
        {"BurstInterval", All({burst, setup("BurstInterval", -1)}),
         "Burst Interval should be in the range of 0 to 43200."},
        {"BurstInterval", All({burst, setup("BurstInterval", 43201)}),
         "Burst Interval should be in the range of 0 to 43200."},
        {"BurstInterval", All({burst, interval(60, 10), setup("BurstInterval", 599)}),
         "Burst Interval must be greater than 600.0 seconds (Profiles Per Burst x Profiling "
         "Interval)."},
        {"BurstInterval", All({burst, interval(60, 10), setup("BurstInterval", 600)}), ""},
        {"BurstInterval",
         All({burst, interval(60, 10), setup("BurstInterval", 59), kPulseCoherent}),
         "Burst Interval must be greater than 60.0 seconds (Profiles Per Burst x Profiling "
         "Interval)."},
        {"BurstInterval",
         All({burst, interval(60, 10), setup("BurstInterval", 60), kPulseCoherent}), ""},
        {"ProfilesPerBurst", setup("ProfilesPerBurst", 0), ""},
        {"ProfilesPerBurst", All({burst, setup("ProfilesPerBurst", 0)}),
         "Profiles Per Burst should be in the range of 1 to 5000."},
        {"ProfilesPerBurst", All({burst, setup("ProfilesPerBurst", 1)}), ""},
        {"ProfilesPerBurst", All({burst, setup("ProfilesPerBurst", 5000)}), ""},
        {"ProfilesPerBurst", All({burst, setup("ProfilesPerBurst", 5001)}),
         "Profiles Per Burst should be in the range of 1 to 5000."},
        {"RecorderInstalled", Put("Conf", "RecorderInstalled", U8(0)),
         "A recorder must be installed on the system."},
        {"RecorderInstalled", Put("Conf", "RecorderInstalled", U8(1)), ""},
        {"PCMode", Put("Setup", "PCMode", U8(0)),
         "Pulse Coherent mode is not available for this system."},
        {"PCMode", kPulseCoherent, ""},
        {"MaxHorizVelocity", velocity(0), ""},  // only judged in pulse-coherent mode
        {"MaxHorizVelocity", All({velocity(0.1), kPulseCoherent}), ""},
        {"MaxHorizVelocity", All({velocity(6.0), kPulseCoherent}), ""},
        {"MaxHorizVelocity", All({velocity(0.09), kPulseCoherent}), velocityM},
        {"MaxHorizVelocity", All({velocity(6.01), kPulseCoherent, kFeet}),
         "Maximum horizontal velocity should\nbe in he range of  0.33 to 19.69 ft/s."},
    });
}

TEST(OrvSetupVerifier, DispatchIsByExactNameAndKeepsTheCurrentMessage) {
    COrvSystem s;
    Base(s);
    // Zero cells breaks the NumberOfCells rule on purpose. If names were matched without regard to
    // case, the "numberofcells" call below would then return false instead of true.
    s.SetNumberOfCells(0);
    COrvSetupVerifier v(s);
    EXPECT_EQ(v.Message(), "");
    std::string message = "left over";
    // A name without a rule counts as accepted and clears the caller's string. The only trace is
    // in Message(), so a misspelt name is easy to miss from the return value.
    EXPECT_TRUE(v.Verify("Unknown", message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(v.Message(), "Parameter not found.");
    EXPECT_TRUE(v.Verify("numberofcells", message));  // no rule under that spelling
    EXPECT_FALSE(v.Verify("NumberOfCells", message));
    EXPECT_EQ(v.Message(), "Number of cells should be between 1 and 100.");
    EXPECT_EQ(message, v.Message());
    // The system changes after the verifier was built, and the next Verify must see it. The
    // verifier therefore works on the live object, not a snapshot, and s has to outlive v.
    s.SetNumberOfCells(1);
    EXPECT_TRUE(v.Verify("NumberOfCells", message));
    EXPECT_EQ(message, "");
    // An accepted parameter also puts this text back, replacing the earlier refusal. Message()
    // alone thus cannot tell an accepted parameter from an unknown one.
    EXPECT_EQ(v.Message(), "Parameter not found.");
}

// Even a name that has a rule is refused when there is no system to read, and here the text
// reaches the caller's string. That is the reverse of an unknown name with a system present, which
// returns true and an empty string.
TEST(OrvSetupVerifier, WithoutASystemNothingPasses) {
    COrvSetupVerifier v;
    std::string message;
    EXPECT_FALSE(v.Verify("NumberOfCells", message));
    EXPECT_EQ(message, "Parameter not found.");
}

}  // namespace
}  // namespace tarvik
