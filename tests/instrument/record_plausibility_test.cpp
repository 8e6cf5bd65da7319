// Records that pass the checksum but hold what the instrument cannot have measured.
#include "instrument/record_plausibility.h"

#include <gtest/gtest.h>

#include <functional>

#include "instrument/sample_record.h"

namespace tarvik {
namespace {

// Mode 2 puts both the shallow-water and the bottom-track block in the record, so the btVelocity,
// btDepth and swVelocity cases really reach the bytes under test. The encoder and Start must get
// this same shape, because it fixes where each value lies.
RecordConfiguration Shape() {
    RecordConfiguration c;
    c.beams = 3;
    c.cells = 4;
    c.bottomTrackMode = 2;  // shallow-water block and bottom track
    c.softwareVersion = 90;
    return c;
}

constexpr int k1500kHz = 1;  // absolute range 25 m

// A baseline that must be accepted, so that a refusal in the table comes from the one field a case
// changes. It already holds 32767 in some velocities and 9999 in the shallow-water block, which
// shows that these values pass although as speeds they would be far above 10 m/s.
SampleRecord Plain(std::uint32_t number) {
    SampleRecord r;
    r.statusWord = number;
    r.month = 6;
    r.day = 14;
    r.hour = 10;
    r.heading = 1800;
    r.temperature = 1200;
    r.btStatus = 1;
    r.btDepth = {150, 150, 150, 0};
    r.btVelocity = {3, -2, 1, 32767};
    r.swVelocity = {400, 9999, -380, 0};
    r.velocity = {{500, 480, 32767, -20}, {10, 12, 14, 16}, {-500, -480, 32767, 20}};
    return r;
}

TEST(RecordPlausibility, RefusesValuesTheInstrumentCannotMeasure) {
    struct Case {
        const char* what;
        std::function<void(SampleRecord&)> change;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"as sent", [](SampleRecord&) {}, true},
        {"cell velocity 32.760 m/s", [](SampleRecord& r) { r.velocity[1][2] = 32760; }, false},
        {"cell velocity -10.001 m/s", [](SampleRecord& r) { r.velocity[2][3] = -10001; }, false},
        {"cell velocity 10.000 m/s", [](SampleRecord& r) { r.velocity[0][0] = 10000; }, true},
        {"bottom velocity 20 m/s", [](SampleRecord& r) { r.btVelocity[0] = 20000; }, false},
        {"bottom 25.01 m away at 1500 kHz", [](SampleRecord& r) { r.btDepth[2] = 2501; }, false},
        {"bottom 25.00 m away at 1500 kHz", [](SampleRecord& r) { r.btDepth[2] = 2500; }, true},
        {"shallow-water velocity -12 m/s", [](SampleRecord& r) { r.swVelocity[0] = -12000; },
         false},
        {"heading 360.0", [](SampleRecord& r) { r.heading = 3600; }, true},
        {"heading 360.1", [](SampleRecord& r) { r.heading = 3601; }, false},
        {"pitch 95 degrees", [](SampleRecord& r) { r.pitch = 950; }, false},
        {"water at 80 C", [](SampleRecord& r) { r.temperature = 8000; }, false},
        // The clock and the word the host replaces are not the record's measurement.
        {"a clock never set",
         [](SampleRecord& r) {
             r.year = 0;
             r.month = 0;
             r.day = 0;
         },
         true},
        {"any status word", [](SampleRecord& r) { r.statusWord = 0xDEADBEEF; }, true},
    };
    for (const Case& c : cases) {
        SampleRecord r = Plain(1);
        c.change(r);
        // Encoding comes after the change, so the checksum matches the altered value and a refusal
        // can only concern the content.
        const auto bytes = EncodeSampleRecord(r, Shape());
        // A new checker for each case keeps one record from influencing the verdict on the next.
        RecordPlausibility check;
        check.Start(Shape(), k1500kHz);
        EXPECT_EQ(check.Accept(bytes), c.accepted) << c.what;
    }
}

TEST(RecordPlausibility, AnUnknownFrequencyLeavesTheRangeOpen) {
    RecordPlausibility check;
    // Code 9 has no known range. The depths of 60000 are 600 m and pass, while under the 1500 kHz
    // code 2501 (25.01 m) is already refused.
    check.Start(Shape(), 9);
    SampleRecord r = Plain(1);
    r.btDepth = {60000, 60000, 60000, 0};
    EXPECT_TRUE(check.Accept(EncodeSampleRecord(r, Shape())));
}

}  // namespace
}  // namespace tarvik
