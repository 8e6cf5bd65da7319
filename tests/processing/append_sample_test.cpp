#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "components/dates.h"
#include "processing/profile_sample.h"
#include "support/orv_data_fixture.h"

namespace tarvik {
namespace {

using test::InstrumentShape;

// A table entry with its validity: mask 255 marks a valid value and 0 a missing one.
struct Cell {
    double value;
    std::uint8_t mask;
};

Cell At(const CColumnTable& t, const char* field, int column, std::size_t row) {
    const DoubleArray* c = t.Column(field, column);
    EXPECT_NE(c, nullptr) << field;
    if (!c || row >= c->Count())
        return {-1, 1};
    // The fallback above for an absent column or row has mask 1, which is neither valid nor
    // missing, so both ExpectValid and ExpectMissing fail on it instead of reading out of range.
    return {c->Value(row), c->MaskAt(row)};
}

void ExpectValid(const CColumnTable& t, const char* field, int column, std::size_t row,
                 double value) {
    // The column is the beam for fields that have one value per beam, and 0 for the others.
    const Cell c = At(t, field, column, row);
    EXPECT_NEAR(c.value, value, 1e-9) << field << "[" << column << "][" << row << "]";
    EXPECT_EQ(c.mask, 255) << field << "[" << column << "][" << row << "]";
}

void ExpectMissing(const CColumnTable& t, const char* field, int column, std::size_t row) {
    const Cell c = At(t, field, column, row);
    // Both signs of a gap are required: the marker 32767, unscaled, and mask 0. A velocity marker
    // that had been converted like a measurement would show up as 32.767.
    EXPECT_EQ(c.value, 32767.0) << field << "[" << column << "][" << row << "]";
    EXPECT_EQ(c.mask, 0) << field << "[" << column << "][" << row << "]";
}

// A record with every optional block and values that show each scale factor and position.
SampleRecord FullRecord() {
    SampleRecord r;
    r.year = 2024;
    r.month = 7;
    r.day = 15;
    r.hour = 13;
    r.minute = 45;
    r.second = 30;
    r.heading = 1234;      // 123.4 deg
    r.pitch = -56;         // -5.6 deg
    r.roll = 78;           // 7.8 deg
    r.temperature = -123;  // -1.23 C
    r.pressure = 40000;    // unsigned counts
    r.voltage = 61;        // 12.2 V
    r.noise = {10, 20, 35, 0};
    // 9999 lies above the shallow-water limit of 9998 and must become missing, while its
    // neighbours are converted from mm/s.
    r.swVelocity = {500, 9999, -300, 0};
    r.swQuality = {7, 7, 7, 7};  // stored as 100 whatever the record says
    r.btStatus = 3;
    // 30000 is large but is no marker for a depth, so it is expected as 300.0 m.
    r.btDepth = {250, 261, 30000, 0};
    r.btVelocity = {100, -200, 32767, 0};
    r.sensor = {123456, 123456, 123456, -123456};
    // Only 32767 means missing here. The -32000 is expected as -32.0 m/s, because the conversion
    // does not judge whether a speed is plausible.
    r.velocity = {{1234, 32767, -32000, 0}, {1, 2, 3, 4}, {-1, -2, -3, -4}};
    r.stdError = {{15, 0, 255, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
    r.amplitude = {{100, 0, 255, 50}, {40, 40, 40, 40}, {60, 60, 60, 60}};
    return r;
}

TEST(AppendSample, ConvertsEveryFieldOfAFullRecord) {
    InstrumentShape shape;  // 3 beams, 4 cells, bottom track with shallow ping, every block
    auto data = test::MakeDocument(shape);
    // The inputs are filled in before the append because each profile row copies them at that
    // moment; they do not come from the record.
    StationInputs& in = data->Inputs();
    in.profileLocation = 12.5;
    in.userWaterDepth = 3.25;
    in.iceDepth = 0.4;
    in.iceThickness = 0.3;
    in.slushDepth = 0.6;
    in.sensorDepth = 0.15;
    in.velCorrFactor = 0.95;
    in.surfaceType = 2;
    in.gageHeight1 = 101.5;
    in.gageHeight2 = 99.75;
    data->StartStation();
    test::Append(*data, FullRecord());

    ASSERT_EQ(data->ProfileCount(), 1);
    const CColumnTable& p = data->RawProfiles();
    ExpectValid(p, "ProfileNumber", 0, 0, 1);
    ExpectValid(p, "StationNumber", 0, 0, 1);
    ExpectValid(p, "IsEdge", 0, 0, 0);
    const Cell date = At(p, "ProfileDate", 0, 0);
    // Date and time are each packed into one number, so they are unpacked and compared by parts.
    EXPECT_EQ(UnpackDigits(date.value), (PackedParts{2024, 7, 15}));
    const Cell time = At(p, "ProfileTime", 0, 0);
    EXPECT_EQ(UnpackDigits(time.value), (PackedParts{13, 45, 30}));
    ExpectValid(p, "ProfileLocation", 0, 0, 12.5);
    ExpectValid(p, "UserWaterDepth", 0, 0, 3.25);
    ExpectValid(p, "IceDepth", 0, 0, 0.4);
    ExpectValid(p, "IceThickness", 0, 0, 0.3);
    ExpectValid(p, "SlushDepth", 0, 0, 0.6);
    ExpectValid(p, "SensorDepth", 0, 0, 0.15);
    ExpectValid(p, "VelCorrFactor", 0, 0, 0.95);
    ExpectValid(p, "SurfaceType", 0, 0, 2);
    ExpectValid(p, "GageHeight1", 0, 0, 101.5);
    ExpectValid(p, "GageHeight2", 0, 0, 99.75);
    ExpectValid(p, "Heading", 0, 0, 123.4);
    ExpectValid(p, "Pitch", 0, 0, -5.6);
    ExpectValid(p, "Roll", 0, 0, 7.8);
    ExpectValid(p, "Temperature", 0, 0, -1.23);
    ExpectValid(p, "Pressure", 0, 0, 40000);
    ExpectValid(p, "Voltage", 0, 0, 12.2);
    ExpectValid(p, "Noise", 0, 0, 1.0);
    ExpectValid(p, "Noise", 1, 0, 2.0);
    ExpectValid(p, "Noise", 2, 0, 3.5);
    ExpectValid(p, "BtStatus", 0, 0, 3);
    ExpectValid(p, "BtDepth", 0, 0, 2.5);
    ExpectValid(p, "BtDepth", 1, 0, 2.61);
    ExpectValid(p, "BtDepth", 2, 0, 300.0);
    ExpectValid(p, "BtVelocity", 0, 0, 0.1);
    ExpectValid(p, "BtVelocity", 1, 0, -0.2);
    ExpectMissing(p, "BtVelocity", 2, 0);
    // The block is kept in the sample's byte order, with the status in the second byte.
    ASSERT_EQ(data->LatestBottomTrack().size(), 18u);
    EXPECT_EQ(data->LatestBottomTrack()[1], 3);

    // Cells: row 0 is the shallow-water cell, the regular cells follow.
    const CColumnTable& c = data->RawCells(0);
    ASSERT_EQ(c.Rows(), 5u);
    ExpectValid(c, "Velocity", 0, 0, 0.5);
    ExpectMissing(c, "Velocity", 1, 0);  // above 9998
    ExpectValid(c, "Velocity", 2, 0, -0.3);
    ExpectValid(c, "StdDev", 0, 0, 0.0);
    // The shallow-water cell has no amplitude. Its mask is 0 but its value is 0.0 and not 32767,
    // so ExpectMissing would not fit here.
    EXPECT_EQ(At(c, "Amplitude", 0, 0).mask, 0);
    EXPECT_EQ(At(c, "Amplitude", 0, 0).value, 0.0);
    // The quality of 7 in the record was replaced by 100, which is stored as the ratio even for
    // the beam whose velocity is missing.
    ExpectValid(c, "SignalToNoiseRatio", 1, 0, 100);
    ExpectValid(c, "Velocity", 0, 1, 1.234);
    ExpectMissing(c, "Velocity", 0, 2);
    ExpectValid(c, "Velocity", 0, 3, -32.0);
    ExpectValid(c, "Velocity", 1, 4, 0.004);
    // Row 2 is regular cell 1 because the shallow-water cell holds row 0, so this is
    // velocity[2][1] = -2 mm/s.
    ExpectValid(c, "Velocity", 2, 2, -0.002);
    ExpectValid(c, "StdDev", 0, 1, 0.015);
    ExpectValid(c, "StdDev", 0, 3, 0.255);
    ExpectValid(c, "Amplitude", 0, 1, 100);
    ExpectValid(c, "Amplitude", 0, 3, 255);
    ExpectValid(c, "Amplitude", 2, 4, 60);
    // The ratio is amplitude minus the beam's scaled noise, times 0.43. For beam 0 the noise of 10
    // counts is 1.0, giving 99 x 0.43 = 42.57; an amplitude of 0 gives -0.43 and is not raised to
    // 0.
    ExpectValid(c, "SignalToNoiseRatio", 0, 1, (100 - 1.0) * 0.43);
    ExpectValid(c, "SignalToNoiseRatio", 0, 2, (0 - 1.0) * 0.43);
    ExpectValid(c, "SignalToNoiseRatio", 2, 1, (60 - 3.5) * 0.43);
    // Processing fields start missing.
    ExpectMissing(c, "Speed", 0, 1);
}

TEST(AppendSample, SensorBlockAndStatusWordInTheSample) {
    InstrumentShape shape;
    const auto config = ReadRecordConfiguration(*test::MakeSystemTree(shape));
    SampleRecord r = FullRecord();
    r.statusWord = 0xDEADBEEF;
    auto bytes = EncodeSampleRecord(r, config);
    const ProfileSample s = DecodeRecord(bytes.data(), config);
    // The four sensor integers have different scales: 123456 is divided by 10000, 100000 and 1000,
    // and the last value by 10000 again. They are stored as 4-byte floats from sample offset 140,
    // hence the wider tolerance.
    const float expected[4] = {12.3456f, 1.23456f, 123.456f, -12.3456f};
    for (int i = 0; i < 4; ++i) {
        float f = 0;
        std::memcpy(&f, s.bytes.data() + 140 + 4 * i, 4);
        EXPECT_NEAR(f, expected[i], 1e-4) << i;
    }
    EXPECT_EQ(s.bytes[116], 100);  // quality replaced
    EXPECT_EQ(s.bytes[119], 100);
    EXPECT_EQ(s.bytes[42] | (s.bytes[43] << 8), 1234);  // heading at sample offset 42
    EXPECT_EQ(s.bytes[77], 61);
}

TEST(AppendSample, BottomTrackStatusZeroLeavesEveryBeamMissing) {
    InstrumentShape shape;
    shape.bottomTrack = 1;
    auto data = test::MakeDocument(shape);
    SampleRecord r = FullRecord();
    // The record still carries depths and velocities, but status 0 overrides them: every beam is
    // missing and no latest block is kept, while the status itself is stored as a valid 0.
    r.btStatus = 0;
    test::Append(*data, r);
    ASSERT_EQ(data->ProfileCount(), 1);
    ExpectValid(data->RawProfiles(), "BtStatus", 0, 0, 0);
    for (int b = 0; b < 3; ++b) {
        ExpectMissing(data->RawProfiles(), "BtDepth", b, 0);
        ExpectMissing(data->RawProfiles(), "BtVelocity", b, 0);
    }
    EXPECT_TRUE(data->LatestBottomTrack().empty());
    // Without the shallow ping the cells start at row 0.
    ASSERT_EQ(data->RawCells(0).Rows(), 4u);
    ExpectValid(data->RawCells(0), "Velocity", 0, 0, 1.234);
}

TEST(AppendSample, BadRecordsAreDroppedSilently) {
    auto data = test::MakeDocument();
    int events = 0;
    // The counter shows that a dropped record raises no event, and that the good one at the end
    // raises exactly one.
    data->Events().Advise([&](int, std::int32_t, std::int32_t) { return ++events; });
    const auto good = EncodeSampleRecord(FullRecord(), data->Configuration());
    auto lead = good;
    lead[0] = 0x5A;
    auto sum = good;
    // Only a data byte changes and the checksum stays, so the sum no longer matches.
    sum[100] ^= 0x40;
    auto shortRecord = good;
    shortRecord.pop_back();
    for (const auto* bad : {&lead, &sum, &shortRecord}) {
        data->AppendSample(*bad);
        EXPECT_EQ(data->ProfileCount(), 0);
    }
    // Empty input has neither a lead byte nor a checksum to read and must be dropped like the
    // others.
    data->AppendSample({});
    EXPECT_EQ(data->ProfileCount(), 0);
    EXPECT_EQ(events, 0);
    data->AppendSample(good);
    EXPECT_EQ(data->ProfileCount(), 1);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(data->Changed());  // appending does not mark the measurement changed
}

TEST(AppendSample, ACellCountChangeNeverMixesRowSizes) {
    InstrumentShape shape;
    auto data = test::MakeDocument(shape);
    const auto oldRecord = EncodeSampleRecord(FullRecord(), data->Configuration());
    data->AppendSample(oldRecord);
    // The setting is changed directly in the tree without telling the document, so AppendSample
    // has to notice it by itself. With six cells a record grows from 256 to 256 + 2 x 3 x 4 = 280
    // bytes, and the old one is refused.
    data->SystemTree()->At("Setup")->SetItem("NumberOfCells", Variant(std::int32_t{6}));
    data->AppendSample(oldRecord);  // the old length no longer matches
    EXPECT_EQ(data->ProfileCount(), 1);
    shape.cells = 6;
    test::Append(*data, test::PlainRecord(shape, 250));
    ASSERT_EQ(data->ProfileCount(), 2);
    EXPECT_EQ(data->RawCells(0).Rows(), 5u);
    EXPECT_EQ(data->RawCells(1).Rows(), 7u);
    // Every column must have the new length of 6 cells plus the shallow-water row, or row numbers
    // would mean different cells in different columns.
    for (int i = 0; i < data->RawCells(1).ColumnCount(); ++i)
        EXPECT_EQ(data->RawCells(1).Entry(i).data.Count(), 7u);
    ExpectValid(data->RawCells(1), "Velocity", 2, 6, 0.25);
    EXPECT_EQ(data->RecordSize(), ReadRecordConfiguration(*data->SystemTree()).RecordSize());
}

TEST(AppendSample, StationRangesAndSampleCount) {
    InstrumentShape shape;
    auto data = test::MakeDocument(shape);
    test::Append(*data, test::PlainRecord(shape));  // no station yet
    ExpectValid(data->RawProfiles(), "StationNumber", 0, 0, 0);
    EXPECT_EQ(data->StationCount(), 0);
    data->Inputs().profileLocation = 3.0;
    data->StartStation();
    EXPECT_EQ(data->LatestStation(), 0);
    EXPECT_EQ(data->Stations()[0],
              (StationEntry{32767, 32767, 3.0, 0, data->CurrentProfilingSetup()}));
    EXPECT_EQ(data->SamplesLeft(), 5);
    for (int i = 0; i < 2; ++i)
        test::Append(*data, test::PlainRecord(shape));
    EXPECT_EQ(data->Stations()[0], (StationEntry{1, 2, 3.0, 0, data->CurrentProfilingSetup()}));
    EXPECT_EQ(data->SamplesCounted(), 2);
    EXPECT_EQ(data->SamplesLeft(), 3);
    EXPECT_EQ(data->StationTable().Rows(), 1u);
    EXPECT_EQ(data->StationCellTableCount(), 1);
    EXPECT_EQ(data->StationCells(0).Rows(), 5u);
    ExpectValid(data->RawProfiles(), "StationNumber", 0, 2, 1);
    ExpectValid(data->RawProfiles(), "ProfileNumber", 0, 2, 3);
    for (int i = 0; i < 4; ++i)
        test::Append(*data, test::PlainRecord(shape));
    EXPECT_EQ(data->SamplesLeft(), 0);  // never below 0
    // Processed rows follow the raw ones.
    ExpectValid(data->Profiles(), "ProfileLocation", 0, 6, 3.0);
    ExpectValid(data->Cells(6), "Velocity", 0, 1, 0.1);
}

TEST(AppendEdgeProfile, MissingDateAndTimeAndNoCellValues) {
    InstrumentShape shape;
    auto data = test::MakeDocument(shape);
    int events = 0;
    data->Events().Advise([&](int, std::int32_t, std::int32_t) { return ++events; });
    data->Inputs().profileLocation = 0.5;
    data->Inputs().isEdge = 1;
    data->Inputs().userWaterDepth = 0.8;
    data->AppendEdgeProfile();
    EXPECT_EQ(events, 0);  // the caller notifies
    ASSERT_EQ(data->ProfileCount(), 1);
    ASSERT_EQ(data->StationCount(), 1);
    EXPECT_EQ(data->Stations()[0], (StationEntry{0, 0, 0.5, 0, data->CurrentProfilingSetup()}));
    EXPECT_EQ(data->SamplesCounted(), 1);
    EXPECT_EQ(data->StationTable().Rows(), 1u);
    const CColumnTable& p = data->RawProfiles();
    ExpectMissing(p, "ProfileDate", 0, 0);
    ExpectMissing(p, "ProfileTime", 0, 0);
    ExpectValid(p, "IsEdge", 0, 0, 1);
    ExpectValid(p, "StationNumber", 0, 0, 1);
    ExpectValid(p, "UserWaterDepth", 0, 0, 0.8);
    ExpectMissing(p, "BtDepth", 0, 0);
    const CColumnTable& c = data->RawCells(0);
    ASSERT_EQ(c.Rows(), 5u);
    for (int i = 0; i < c.ColumnCount(); ++i) {
        for (std::size_t r = 0; r < c.Rows(); ++r)
            EXPECT_EQ(c.Entry(i).data.MaskAt(r), 0) << c.Entry(i).field->Name() << " " << r;
    }
    ExpectValid(data->Profiles(), "UserWaterDepth", 0, 0, 0.8);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// Arbitrary bytes with good framing, under every block combination, convert without reading
// past the record and give exactly one profile each.
TEST(AppendSample, ArbitraryWellFramedRecordsAddOneProfileEach) {
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    for (int combo = 0; combo < 48; ++combo) {
        test::InstrumentShape shape;
        shape.beams = 1 + combo % 4;
        shape.cells = combo % 7;
        shape.bottomTrack = (combo / 4) % 3;
        shape.pcMode = (combo / 12) % 2;
        shape.ctd = combo & 1;
        shape.gps = combo & 2;
        shape.ext = combo & 8;
        shape.firmware = combo % 2 ? 87 : 88;
        auto data = test::MakeDocument(shape);
        data->StartStation();
        std::vector<std::uint8_t> record(data->RecordSize());
        for (int round = 0; round < 3; ++round) {
            for (auto& b : record)
                b = next();
            record[0] = kRecordLeadByte;
            const auto sum = InstrumentChecksum(record.data(), record.size() - 2);
            record[record.size() - 2] = static_cast<std::uint8_t>(sum & 0xFF);
            record[record.size() - 1] = static_cast<std::uint8_t>(sum >> 8);
            data->AppendSample(record);
        }
        ASSERT_EQ(data->ProfileCount(), 3) << combo;
        EXPECT_EQ(data->CellTableCount(), 3);
        EXPECT_EQ(data->Cells(2).Rows(),
                  static_cast<std::size_t>(shape.cells + (shape.bottomTrack == 2)));
        EXPECT_EQ(data->Stations()[0], (StationEntry{0, 2, 0.0, 0, data->CurrentProfilingSetup()}));
    }
}

}  // namespace
}  // namespace tarvik
