/*
 * Checks the instrument's binary record from its computed length through encoding and validation
 * to decoding. A RecordConfiguration decides which optional blocks are present, and with them the
 * total length and the offsets of what follows, so each test hands the same configuration to the
 * encoder and to the code that reads the bytes back. Expected sizes and offsets are written out as
 * numbers instead of being taken from the code under test. The last test compares the length a
 * document derives from its settings with the one the system object reports, also after the
 * settings are replaced.
 */
#include "instrument/sample_record.h"

#include <gtest/gtest.h>

#include "instrument/orv_system.h"
#include "processing/profile_sample.h"
#include "support/orv_data_fixture.h"

namespace tarvik {
namespace {

// Firmware defaults to 90, which is on the newer side of the change at 88 in the order of the
// first two bottom-track bytes. Only the test of the older order passes another value.
RecordConfiguration Config(int beams, int cells, int bt, int pc, bool ctd, bool gps, bool ext,
                           int firmware = 90) {
    RecordConfiguration c;
    c.beams = beams;
    c.cells = cells;
    c.bottomTrackMode = bt;
    c.pcMode = pc;
    c.ctdSensor = ctd;
    c.gpsData = gps;
    c.extSensor = ext;
    c.softwareVersion = firmware;
    return c;
}

// The sums spell out the blocks: 80 for the header, or 116 when a shallow-water block of 36
// follows it, then 18 for bottom track, 16 for the sensor, 48 for position and 8 for external
// data. Cells take 4 bytes per beam and cell (2 velocity, 1 standard error, 1 amplitude), so 3
// beams of 4 cells give 48, and 2 bytes of checksum close the record. Either pcMode 1 or
// bottom-track mode 2 brings in the shallow-water block.
TEST(RecordSize, BaseBlocksCellsAndChecksum) {
    const struct {
        RecordConfiguration c;
        std::size_t size;
    } cases[] = {
        {Config(3, 4, 0, 0, false, false, false), 80 + 48 + 2},
        {Config(3, 4, 0, 1, false, false, false), 116 + 48 + 2},
        {Config(3, 4, 1, 0, false, false, false), 80 + 18 + 48 + 2},
        {Config(3, 4, 2, 0, false, false, false), 116 + 18 + 48 + 2},
        {Config(3, 4, 2, 0, true, true, true), 116 + 18 + 16 + 48 + 8 + 48 + 2},
        {Config(4, 20, 0, 0, true, false, false), 80 + 16 + 320 + 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.c.RecordSize(), c.size);
}

TEST(RecordConfiguration, ReadFromTheSystemTree) {
    test::InstrumentShape s;
    s.pcMode = 1;
    const auto c = ReadRecordConfiguration(*test::MakeSystemTree(s));
    EXPECT_EQ(c.beams, 3);
    EXPECT_EQ(c.cells, 4);
    EXPECT_EQ(c.bottomTrackMode, 2);
    EXPECT_EQ(c.pcMode, 1);
    EXPECT_EQ(c.softwareVersion, 90);
    EXPECT_TRUE(c.ctdSensor && c.gpsData && c.extSensor);
    EXPECT_EQ(c.profilesPerBurst, 5);
    // Four regular cells plus one row for the shallow-water cell.
    EXPECT_EQ(c.CellRows(), 5);
    // An empty tree reads as zeros and is not changed by reading.
    Collection empty;
    // With no optional block and no cells, only the 80-byte header and the 2-byte checksum remain.
    EXPECT_EQ(ReadRecordConfiguration(empty).RecordSize(), 82u);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(EncodeSampleRecord, EveryBlockAtItsWirePosition) {
    const auto c = Config(3, 4, 2, 0, true, true, true);
    SampleRecord r;
    r.year = 2024;
    // Negative values go out in two's complement, low byte first: -2 becomes FE FF at bytes 40 and
    // 41.
    r.heading = -2;
    r.pressure = 0xBEEF;
    r.voltage = 61;
    r.noise = {1, 2, 3, 4};
    r.swVelocity = {0x0102, 0, 0, 0};
    r.swQuality = {9, 8, 7, 6};
    r.btStatus = 5;
    r.btFirstByte = 6;
    r.btDepth = {0x0304, 0, 0, 0};
    r.sensor = {-1, 0, 0, 0x01020304};
    r.position[0] = 0x77;
    r.external[7] = 0x88;
    // The outer index is the beam and the inner one the cell. Beam 1 starts at 206 + 4 cells x 2
    // bytes = 214, so its only value, 20, is there and the gap that follows at 216 is filled with
    // 32767.
    r.velocity = {{10, 11, 12, 13}, {20}, {}};
    r.stdError = {{1, 2, 3, 4}};
    // Beam 2, cell 3 lands at 242 + 2 x 4 + 3 = 253, the last byte before the checksum.
    r.amplitude = {{}, {}, {0, 0, 0, 99}};
    const auto b = EncodeSampleRecord(r, c);
    ASSERT_EQ(b.size(), 256u);
    EXPECT_EQ(b[0], 0xA5);
    EXPECT_EQ(b[18] | (b[19] << 8), 2024);
    EXPECT_EQ(b[40], 0xFE);
    EXPECT_EQ(b[41], 0xFF);
    EXPECT_EQ(b[48], 0xEF);
    EXPECT_EQ(b[49], 0xBE);
    EXPECT_EQ(b[68], 1);
    EXPECT_EQ(b[71], 4);
    EXPECT_EQ(b[75], 61);
    // Shallow-water block at 80.
    EXPECT_EQ(b[80 + 24], 0x02);
    EXPECT_EQ(b[80 + 25], 0x01);
    EXPECT_EQ(b[80 + 32], 9);
    // Bottom-track block at 116: status in its second byte for firmware 88 and later.
    EXPECT_EQ(b[116], 6);
    EXPECT_EQ(b[117], 5);
    EXPECT_EQ(b[118], 0x04);
    EXPECT_EQ(b[119], 0x03);
    // Sensor block at 134, position at 150, external at 198.
    EXPECT_EQ(b[134], 0xFF);
    EXPECT_EQ(b[137], 0xFF);
    EXPECT_EQ(b[146], 0x04);
    EXPECT_EQ(b[149], 0x01);
    EXPECT_EQ(b[150], 0x77);
    EXPECT_EQ(b[205], 0x88);
    // Velocities from 206 beam by beam; missing entries are 32767.
    EXPECT_EQ(b[206], 10);
    EXPECT_EQ(b[212], 13);
    EXPECT_EQ(b[214], 20);
    EXPECT_EQ(b[216], 0xFF);
    EXPECT_EQ(b[217], 0x7F);
    // Standard errors from 230, amplitudes from 242.
    EXPECT_EQ(b[230], 1);
    EXPECT_EQ(b[233], 4);
    EXPECT_EQ(b[234], 0);
    EXPECT_EQ(b[253], 99);
    // Checksum: 0xA596 plus the byte sum, 16 bits.
    std::uint32_t sum = 0xA596;
    // The sum covers the record without its own last two bytes and is done by hand here, so the
    // encoder is not measured against a shared helper.
    for (std::size_t i = 0; i < 254; ++i)
        sum += b[i];
    EXPECT_EQ(b[254] | (b[255] << 8), static_cast<int>(sum & 0xFFFF));
    EXPECT_TRUE(IsValidRecord(b.data(), b.size(), c));
}

TEST(EncodeSampleRecord, OldFirmwareSendsTheStatusFirst) {
    const auto c = Config(1, 1, 1, 0, false, false, false, 87);
    SampleRecord r;
    r.btStatus = 5;
    r.btFirstByte = 6;
    const auto b = EncodeSampleRecord(r, c);
    EXPECT_EQ(b[80], 5);
    EXPECT_EQ(b[81], 6);
    // The decoder swaps them back into the sample's bottom-track block.
    const ProfileSample s = DecodeRecord(b.data(), c);
    // The sample keeps the bottom-track block at 120 even though this record, having no
    // shallow-water block, carries it at 80.
    EXPECT_EQ(s.bytes[120], 6);
    EXPECT_EQ(s.bytes[121], 5);
}

// Each refusal starts again from a fresh copy of the good record, so only one thing is wrong at a
// time. The length must match exactly: one byte less and one byte more are both refused, and so is
// a null pointer with length 0.
TEST(IsValidRecord, LeadByteChecksumAndLength) {
    const auto c = Config(2, 2, 0, 0, false, false, false);
    const auto good = EncodeSampleRecord(SampleRecord{}, c);
    ASSERT_TRUE(IsValidRecord(good.data(), good.size(), c));
    auto bad = good;
    bad[0] = 0xA4;
    EXPECT_FALSE(IsValidRecord(bad.data(), bad.size(), c));
    bad = good;
    bad[bad.size() - 2] ^= 1;
    EXPECT_FALSE(IsValidRecord(bad.data(), bad.size(), c));
    bad = good;
    bad[10] = 1;  // data changed, checksum not
    EXPECT_FALSE(IsValidRecord(bad.data(), bad.size(), c));
    EXPECT_FALSE(IsValidRecord(good.data(), good.size() - 1, c));
    bad = good;
    bad.push_back(0);
    EXPECT_FALSE(IsValidRecord(bad.data(), bad.size(), c));
    EXPECT_FALSE(IsValidRecord(nullptr, 0, c));
}

// The sample header is two bytes longer than the record's: two zero bytes go in at 14 and
// everything behind them moves up by two. In pc mode the word at 36 is also multiplied by ten and
// cut to 16 bits, and the byte at 58 is kept, where otherwise it becomes 0. Here the word is 37 +
// 38 x 256 = 9765, so pc mode stores 97650 - 65536 = 32114.
TEST(RearrangeHeader, MovesTheInstrumentHeaderIntoTheSampleHeader) {
    std::uint8_t record[80];
    for (int i = 0; i < 80; ++i)
        record[i] = static_cast<std::uint8_t>(i + 1);
    for (bool pc : {false, true}) {
        SCOPED_TRACE(pc);
        std::uint8_t s[82];
        // The record bytes run from 1 to 80, so a leftover 0xEE shows a position that was not
        // written.
        std::fill(std::begin(s), std::end(s), 0xEE);
        RearrangeHeader(record, pc, s);
        for (int i = 0; i <= 13; ++i)
            EXPECT_EQ(s[i], record[i]);
        EXPECT_EQ(s[14], 0);
        EXPECT_EQ(s[15], 0);
        for (int i = 14; i <= 35; ++i)
            EXPECT_EQ(s[i + 2], record[i]);
        const int word = record[36] | (record[37] << 8);
        EXPECT_EQ(s[38] | (s[39] << 8), pc ? (word * 10) & 0xFFFF : word);
        for (int i = 38; i <= 57; ++i)
            EXPECT_EQ(s[i + 2], record[i]);
        EXPECT_EQ(s[60], pc ? record[58] : 0);
        for (int i = 59; i <= 79; ++i)
            EXPECT_EQ(s[i + 2], record[i]);
    }
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

TEST(RecordConfiguration, AgreesWithTheInstrumentSystemObject) {
    for (int bt : {0, 1, 2}) {
        for (int pc : {0, 1}) {
            test::InstrumentShape s;
            s.bottomTrack = bt;
            s.pcMode = pc;
            s.gps = bt == 1;
            COrvSystem system;
            system.CopySystemFrom(*test::MakeSystemTree(s));
            COrvProcessedData data;
            data.SetSystem(&system);
            EXPECT_EQ(data.RecordSize(), system.RealtimeRecordLength()) << bt << pc;
            // The system object may replace its tree; the document follows it.
            s.cells = 9;
            system.CopySystemFrom(*test::MakeSystemTree(s));
            // The document keeps its own copy of the configuration, so it has to read the
            // parameters again after the system's tree was replaced.
            data.ReadParameters();
            EXPECT_EQ(data.RecordSize(), system.RealtimeRecordLength()) << bt << pc;
            EXPECT_EQ(data.Configuration().cells, 9);
        }
    }
}

}  // namespace
}  // namespace tarvik
