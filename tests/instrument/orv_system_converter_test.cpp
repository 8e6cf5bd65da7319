/*
 * Moves settings between packed records of 96, 64 and 256 bytes, with 16-bit and wider fields
 * stored low byte first, and the node tree of a COrvSystem, and checks the converter in both
 * directions. Sample records are read into the tree, where values are compared key by key, and
 * then built back and compared with the original bytes. The Conf record steers the other two: its
 * type and firmware bytes decide which Oper and User fields are read or written, so the caller
 * hands one over with each of those calls. Further tests cover truncation, wrong lengths, missing
 * keys and short buffers.
 */
#include "instrument/orv_system_converter.h"

#include <gtest/gtest.h>

#include <string>

#include "support/orv_test_bytes.h"

namespace tarvik {
namespace {

using test::ByteBuffer;

// These three helpers pin an expected value to one integer width, since the width is part of what
// a test states and a plain literal would simply be an int. The day of a date is expected as one
// byte, for example, but the year, from a 16-bit field, as 32 bits.
Variant U8(unsigned v) {
    return Variant(static_cast<std::uint8_t>(v));
}
Variant I16(int v) {
    return Variant(static_cast<std::int16_t>(v));
}
Variant I32(int v) {
    return Variant(static_cast<std::int32_t>(v));
}

// The date-time record: year, day, month, minute, hour, hundredths, seconds.
void PutTime(ByteBuffer& b, std::size_t at, int year, unsigned day, unsigned month, unsigned minute,
             unsigned hour, unsigned sec100, unsigned second) {
    // Minute comes before hour and hundredths before seconds, so the arguments follow that order
    // too. Eight bytes carry seven values because the year takes two: for a record at offset 4 the
    // year fills bytes 4 and 5 and the seconds land in byte 11.
    b.I16(at, year).U8(at + 2, day).U8(at + 3, month).U8(at + 4, minute).U8(at + 5, hour);
    b.U8(at + 6, sec100).U8(at + 7, second);
}

// Sets each of the 96 bytes and returns a new buffer on each call, so a test can overwrite bytes
// of its own copy without affecting the others.
ByteBuffer ConfBytes() {
    ByteBuffer b(96);
    // Nbytes holds 0xABCD instead of the real size of 96, and the read must accept that. Its top
    // bit is set, so a signed read would give -21555 where the test expects 43981.
    b.U8(0, 16).U8(1, 3).I16(2, 0xABCD);
    PutTime(b, 4, 2026, 15, 12, 34, 12, 56, 7);
    // The serial number takes bytes 15 to 24, which leaves no room for a terminator after ten
    // characters. Byte 25 is read into two keys, SystemType and SystemFreq.
    b.U8(12, 44).U8(13, 5).U8(14, 6).Text(15, "A123456789").U8(25, 1).U8(26, 3).U8(27, 2);
    b.I16(28, 250).U8(30, 1).U8(31, 1).U8(32, 1).U8(33, 1).U8(34, 0).U8(35, 0x7F);
    for (int i = 0; i < 16; ++i)
        b.I16(36 + 2 * i, i * 100 - 700);
    // The values bring out the sign rule of each field: -123 and -2 have to stay negative when
    // widened to 32 bits, while 200 in the single byte at 85 must not turn into -56.
    b.I16(68, -123).I32(70, -100000).I32(74, 123456).U8(78, 2).U8(79, 1).U8(80, 0).U8(81, 1);
    b.I16(82, -2).U8(84, 1).U8(85, 200).U8(86, 1).Text(87, "xy").U8(89, 0).Text(90, "abcdef");
    return b;
}

// The record is packed without padding. The single FastPing byte at 38 pushes the 16-bit fields
// after it to odd offsets, from 39 on, until the MinCorrLevel byte at 49 brings the rest back to
// even ones.
ByteBuffer OperBytes() {
    ByteBuffer b(64);
    b.U8(0, 2).U8(1, 1).I16(2, 64);
    PutTime(b, 4, 2025, 1, 2, 3, 4, 5, 6);
    b.I16(12, 10).I16(14, 20).I16(16, -3).I16(18, 40).I16(20, 50).I16(22, 0x0119).I16(24, 300);
    b.I16(26, 4).I16(28, 1).I16(30, 5).I16(32, -6).I16(34, 7).I16(36, 8).U8(38, 1);
    // 40000 is above 32767, so BlankLenCohInCm has to be read as unsigned, whereas the -3 and -6
    // set above need a signed read.
    b.I16(39, 40000).I16(41, 12).I16(43, 13).I16(45, 400).I16(47, 410).U8(49, 70);
    b.I16(50, 11).I16(52, 12).I16(54, 13).I16(56, 14).I16(58, 150).I16(60, 155).Text(62, "zz");
    return b;
}

// Bytes 245 to 255 form the tail, 11 bytes that are read or written only for certain types and
// firmware. AutoSleep at 244 is the last byte of the body, which is handled in either case.
ByteBuffer UserBytes() {
    ByteBuffer b(256);
    b.U8(0, 18).U8(1, 2).I16(2, 256);
    PutTime(b, 4, 2026, 3, 4, 5, 6, 7, 8);
    b.I16(12, 234).I16(14, 350).I16(16, 1500).I16(18, 20).I16(20, 25).I16(22, 50);
    b.I32(24, 100000).U8(28, 1).I16(29, 60).I16(31, 61).I16(33, 1).I16(35, 1).I16(37, 600);
    b.I16(39, 12).U8(41, 2).U8(42, 1).U8(43, 1).U8(44, 1).U8(45, 2).U8(46, 3);
    b.Text(47, "ABCDEFGHI");
    PutTime(b, 56, 2027, 9, 10, 11, 12, 13, 14);
    // Each comment line has 60 bytes, starting at 64, 124 and 184. The second fills its field
    // completely, so no zero separates it from the third, which gets no text and must read as
    // empty.
    b.Text(64, "first line").Text(124, std::string(60, 'c')).U8(244, 1);
    b.U8(245, 2).I16(246, -617).U8(248, 1).U8(249, 2).I16(250, 1024).U8(252, 3).U8(253, 4);
    b.U8(254, 0).U8(255, 1);
    return b;
}

// Sets the two bytes that the Oper and User tests vary: the type in byte 0 and the firmware,
// SoftwareVersion, in byte 12. A test can so choose both without reading a whole Conf record
// first.
OrvConfRecord Conf(std::uint8_t configType, std::uint8_t firmware) {
    OrvConfRecord r;
    r.bytes[0] = configType;
    r.bytes[12] = firmware;
    return r;
}

// The pointer leads to the node in the tree, not to a copy, so changes made through it, such as
// the Delete calls further down, show in the next build.
HelLib::CollectionDataPtr Node(const COrvSystem& s, std::string_view name) {
    return s.System()->At(name);
}

TEST(OrvSystemConverter, ReadsConfFieldsAtTheirOffsetsWithTheirTypes) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    ASSERT_TRUE(conv.ReadConf(ConfBytes().bytes()));
    const auto c = Node(sys, "Conf");
    const std::vector<std::pair<const char*, Variant>> expected{
        {"ConfigType", U8(16)},
        {"ConfigVer", U8(3)},
        {"Nbytes", I32(0xABCD)},
        {"SoftwareVersion", U8(44)},
        {"DspSoftwareVersion", U8(5)},
        {"BoardRevision", U8(6)},
        {"SerialNumber", Variant("A123456789")},
        {"SystemType", U8(1)},
        {"SystemFreq", U8(1)},
        {"NumberOfBeams", U8(3)},
        {"BeamGeometry", U8(2)},
        {"SlantAngle", I32(250)},
        {"SensorOrientation", U8(1)},
        {"CompassInstalled", U8(1)},
        {"RecorderInstalled", U8(1)},
        {"TemperatureInstalled", U8(1)},
        {"PressureInstalled", U8(0)},
        {"Spare", U8(0x7F)},
        {"CompassOffset", I32(-123)},
        {"PressScale", I32(-100000)},
        {"PressOffset", I32(123456)},
        {"PowerSaveMode", U8(2)},
        {"ExtSensorInstalled", U8(1)},
        {"ExtPressureSensorInstalled", U8(0)},
        {"CtdSensorInstalled", U8(1)},
        {"PressScale_2", I32(-2)},
        {"ExtCompass", U8(1)},
        {"PressFreqOffset", I32(200)},
        {"GpsInstalled", U8(1)},
        {"Spare2", Variant("xy")},
        {"LisstSensorInstalled", U8(0)},
        {"Spare3", Variant("abcdef")},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(c->Item(key), value) << key;
    // SystemFreq follows SystemType in the node.
    EXPECT_EQ(c->Find("SystemFreq"), c->Find("SystemType") + 1);

    const auto t = c->At("ConfigTime");
    ASSERT_EQ(t->Count(), 7);
    EXPECT_EQ(t->Item("Year"), I32(2026));
    EXPECT_EQ(t->Item("Day"), U8(15));
    EXPECT_EQ(t->Item("Month"), U8(12));
    EXPECT_EQ(t->Item("Minute"), U8(34));
    EXPECT_EQ(t->Item("Hour"), U8(12));
    EXPECT_EQ(t->Item("Sec100"), U8(56));
    EXPECT_EQ(t->Item("Second"), U8(7));

    const auto m = c->At("XformMat");
    ASSERT_EQ(m->Count(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m->Item(i), I32(i * 100 - 700)) << i;
}

// Equality over the whole record also covers the odd Nbytes of 0xABCD: the stored value is written
// back, and the size is not computed anew.
TEST(OrvSystemConverter, ConfRecordBuildsBackByteForByte) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    const auto bytes = ConfBytes().bytes();
    ASSERT_TRUE(conv.ReadConf(bytes));
    OrvConfRecord built;
    // The sample record has no byte equal to 0xEE, so a byte that BuildConf left unwritten would
    // show in the comparison.
    built.bytes.fill(0xEE);
    ASSERT_TRUE(conv.BuildConf(built));
    EXPECT_EQ(std::vector<std::uint8_t>(built.bytes.begin(), built.bytes.end()), bytes);
    EXPECT_EQ(built.ConfigType(), 16);
    EXPECT_EQ(built.SoftwareVersion(), 44);
    EXPECT_EQ(conv.ConfRecord().bytes, built.bytes);
}

// A serial number that fills its ten bytes can be ended only by the field width. Without that
// limit the read would run on into byte 25.
TEST(OrvSystemConverter, TenCharacterSerialNumberHasNoTerminator) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    auto b = ConfBytes();
    b.Text(15, "ZZZZZZZZZZ");  // followed at once by SystemType 1
    ASSERT_TRUE(conv.ReadConf(b.bytes()));
    EXPECT_EQ(sys.SerialNumber(), "ZZZZZZZZZZ");
    b.Text(15, "SN1").U8(18, 0).U8(19, 'Q');  // stops at the first zero
    ASSERT_TRUE(conv.ReadConf(b.bytes()));
    EXPECT_EQ(sys.SerialNumber(), "SN1");
}

// A code outside the frequency table is neither refused nor replaced. The label is what reveals
// it, being empty, so code that shows the label has to cope with an empty text.
TEST(OrvSystemConverter, UnknownFrequencyCodeIsStoredAsRead) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    auto b = ConfBytes();
    b.U8(25, 9);
    ASSERT_TRUE(conv.ReadConf(b.bytes()));
    EXPECT_EQ(sys.SystemFreq(), 9);
    EXPECT_EQ(sys.FrequencyLabel(), "");
}

// ReadOper and BuildOper take the firmware from the Conf record passed in, and both calls need the
// same one here: with firmware 15 the two actual lag fields would be left out and the bytes would
// differ.
TEST(OrvSystemConverter, ReadsOperAndBuildsItBack) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    const auto bytes = OperBytes().bytes();
    ASSERT_TRUE(conv.ReadOper(bytes, Conf(0, 16)));
    const auto o = Node(sys, "Oper");
    const std::vector<std::pair<const char*, Variant>> expected{
        {"ConfigType", U8(2)},
        {"Nbytes", I32(64)},
        {"NumberOfPingsPerBeam", I32(10)},
        {"SampInterval", I32(20)},
        {"Lag", I32(-3)},
        {"PulseLength", I32(40)},
        {"RecLength", I32(50)},
        {"MinBlankLength", I32(0x119)},
        {"OperatingRangeInMeters", I32(300)},
        {"PingDelayInMeters", I32(4)},
        {"AutoFilter", I32(1)},
        {"FastPing", U8(1)},
        {"BlankLenCohInCm", I32(40000)},
        {"PlenCohInCm", I32(12)},
        {"SampLenCohInCm", I32(13)},
        {"PlagCoh", I32(400)},
        {"ActualPlagCoh", I32(410)},
        {"MinCorrLevel", I32(70)},
        {"ResBlankLenCoh", I32(11)},
        {"ResPlenCoh", I32(12)},
        {"ResCellSize", I32(13)},
        {"ResSampLenCoh", I32(14)},
        {"ResPlagCoh", I32(150)},
        {"ActualResPlagCoh", I32(155)},
        {"Spare", Variant("zz")},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(o->Item(key), value) << key;
    // FilterA and FilterB are nodes of two values, from bytes 30 to 33 and 34 to 37, with items
    // counted from 0. The checks take the second value of one and the first of the other.
    EXPECT_EQ(o->At("FilterA")->Item(1), I32(-6));
    EXPECT_EQ(o->At("FilterB")->Item(0), I32(7));

    std::vector<std::uint8_t> out;
    ASSERT_TRUE(conv.BuildOper(Conf(0, 16), out));
    EXPECT_EQ(out, bytes);
}

// The limit lies between firmware 15 and 16. With 15 both keys are still created but hold 0,
// although the bytes contain 410 and 155.
TEST(OrvSystemConverter, ActualLagsNeedFirmwareSixteen) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    const auto bytes = OperBytes().bytes();
    ASSERT_TRUE(conv.ReadOper(bytes, Conf(0, 15)));
    EXPECT_EQ(Node(sys, "Oper")->Item("ActualPlagCoh"), I32(0));
    EXPECT_EQ(Node(sys, "Oper")->Item("ActualResPlagCoh"), I32(0));
    EXPECT_EQ(Node(sys, "Oper")->Item("MinCorrLevel"), I32(70));  // neighbours untouched

    // Values in the tree are not written for firmware 15.
    sys.SetSystemValue("Oper", "ActualPlagCoh", I32(410));
    sys.SetSystemValue("Oper", "ActualResPlagCoh", I32(155));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(conv.BuildOper(Conf(0, 15), out));
    auto expected = bytes;
    // Bytes 47 and 48 are ActualPlagCoh, 60 and 61 ActualResPlagCoh. They stay 0 for firmware 15
    // even with 410 and 155 in the tree, and the next build, from the same tree with firmware 16,
    // writes both.
    expected[47] = expected[48] = expected[60] = expected[61] = 0;
    EXPECT_EQ(out, expected);
    ASSERT_TRUE(conv.BuildOper(Conf(0, 16), out));
    EXPECT_EQ(out, bytes);
}

// A list is written only when its count matches the field. FilterA with one value and FilterB with
// three are neither padded nor cut but come out as zeros, and the fields behind them keep their
// offsets.
TEST(OrvSystemConverter, ArraysOfTheWrongLengthBuildAsZeros) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    ASSERT_TRUE(conv.ReadOper(OperBytes().bytes(), Conf(0, 16)));
    auto filterA = Node(sys, "Oper")->At("FilterA");
    filterA->Delete(1);  // one value left
    auto filterB = Node(sys, "Oper")->At("FilterB");
    filterB->SetValueAt(2, I32(9));  // three values
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(conv.BuildOper(Conf(0, 16), out));
    for (std::size_t i = 30; i < 38; ++i)
        EXPECT_EQ(out[i], 0) << i;
    EXPECT_EQ(out[38], 1);  // FastPing still there

    ASSERT_TRUE(conv.ReadConf(ConfBytes().bytes()));
    // One missing matrix value blanks the whole block of 32 bytes from 36 to 67; the 15 values
    // that remain are not sent either.
    Node(sys, "Conf")->At("XformMat")->Delete(15);
    OrvConfRecord rec;
    ASSERT_TRUE(conv.BuildConf(rec));
    for (std::size_t i = 36; i < 68; ++i)
        EXPECT_EQ(rec.bytes[i], 0) << i;
}

// Conf type 16, user type 18 and firmware 44 together make the tail readable. Temperature and
// salinity are scaled by 0.1 and the declination by 0.02, so -617 becomes -12.34.
TEST(OrvSystemConverter, ReadsUserIncludingItsTail) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    ASSERT_TRUE(conv.ReadUser(UserBytes().bytes(), Conf(16, 44)));
    const auto s = Node(sys, "Setup");
    const std::vector<std::pair<const char*, Variant>> expected{
        {"ConfigType", U8(18)},
        {"Nbytes", I32(256)},
        {"UserTemperature", Variant(234 * 0.1)},
        {"UserSalinity", Variant(350 * 0.1)},
        {"SoundSpeed", I32(1500)},
        {"NumberOfCells", I32(20)},
        {"CellSizeInCm", I32(25)},
        {"BlankingDistanceInCm", I16(50)},
        {"SensorDepthInCm", I32(100000)},
        {"TemperatureMode", U8(1)},
        {"AveragingInterval", I16(60)},
        {"ProfilingInterval", I16(61)},
        {"PingInterval", I32(1)},
        {"BurstMode", I32(1)},
        {"BurstInterval", I32(600)},
        {"ProfilesPerBurst", I32(12)},
        {"CoordinateSystem", U8(2)},
        {"OutputMode", U8(1)},
        {"OutputFormat", U8(1)},
        {"RecorderEnabled", U8(1)},
        {"RecorderMode", U8(2)},
        {"DeploymentMode", U8(3)},
        {"DeploymentName", Variant("ABCDEFGHI")},
        {"CommentLine1", Variant("first line")},
        {"CommentLine2", Variant(std::string(60, 'c'))},
        {"CommentLine3", Variant("")},
        {"AutoSleep", U8(1)},
        {"MagneticDeclination", Variant(-617 * 0.02)},
        {"RecordPseries", U8(1)},
        {"PseriesParam", U8(2)},
        {"PseriesLength", I32(1024)},
        {"OutPseriesMode", U8(3)},
        {"SlaveMode", U8(4)},
        {"PCMode", U8(0)},
        {"GpsEnabled", U8(1)},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(s->Item(key), value) << key;
    EXPECT_DOUBLE_EQ(s->Item("MagneticDeclination").ToDouble(), -12.34);
    // Tail fields are spread over two nodes. BottomTrack goes to "Options" alone, while byte 255
    // goes both to GpsDataPresent here and to GpsEnabled in "Setup".
    EXPECT_EQ(Node(sys, "Options")->Item("BottomTrack"), U8(2));
    EXPECT_EQ(Node(sys, "Options")->Item("GpsDataPresent"), U8(1));
    EXPECT_FALSE(s->Has("BottomTrack"));
    const auto start = s->At("StartTime");
    EXPECT_EQ(start->Item("Year"), I32(2027));
    EXPECT_EQ(start->Item("Minute"), U8(11));
    EXPECT_EQ(start->Item("Hour"), U8(12));
    EXPECT_EQ(start->Item("Sec100"), U8(13));
    EXPECT_EQ(start->Item("Second"), U8(14));
}

TEST(OrvSystemConverter, UserBuildsBackWithTheDeclinationOfOther) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    const auto bytes = UserBytes().bytes();
    const OrvConfRecord conf = Conf(16, 44);
    ASSERT_TRUE(conv.ReadUser(bytes, conf));

    // The declination read lands in "Setup"; a setup sends the one in "Other" (absent: 0).
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(conv.BuildUser(conf, out));
    auto expected = bytes;
    expected[246] = expected[247] = 0;
    EXPECT_EQ(out, expected);

    // -12.34 divided by 0.02 gives -617 again, so now all 256 bytes match. That also shows
    // BottomTrack being fetched back from "Options", where the read had put it.
    sys.SetSystemValue("Other", "MagneticDeclination", Variant(-12.34));
    ASSERT_TRUE(conv.BuildUser(conf, out));
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(out[246] | (out[247] << 8), 0xFD97);  // -617
}

TEST(OrvSystemConverter, ScaledValuesTruncateTowardZero) {
    struct Case {
        double temperature, salinity, declination;
        int temperatureField, salinityField, declinationField;
    };
    // 12.39 is 123.9 tenths and is cut to 123. -1.99 is -19.9 and gives -19, where rounding down
    // would give -20. 359.99 / 0.02 is 17999.5 and gives 17999.
    const Case cases[] = {
        {12.39, 35.07, -12.34, 123, 350, -617},
        {-1.99, 0.05, 0.039, -19, 0, 1},
        {-0.05, 60.0, 359.99, 0, 600, 17999},
        {5000.0, -5000.0, 1e9, 32767, -32768, 32767},  // beyond the field: held at its ends
    };
    for (const Case& c : cases) {
        COrvSystem sys;
        COrvSystemConverter conv(sys);
        sys.SetUserTemperature(c.temperature);
        sys.SetUserSalinity(c.salinity);
        sys.SetSystemValue("Setup", "ConfigType", U8(18));
        sys.SetSystemValue("Other", "MagneticDeclination", Variant(c.declination));
        std::vector<std::uint8_t> out;
        // Conf type 16 is enough to have the tail written even with firmware 0; without the tail
        // the declination at byte 246 would stay 0.
        ASSERT_TRUE(conv.BuildUser(Conf(16, 0), out));
        // Joins low and high byte and converts to a signed 16-bit value, so the bytes of 0xFD97
        // compare as -617 and not as 64919.
        auto field = [&](std::size_t at) {
            return static_cast<std::int16_t>(out[at] | (out[at + 1] << 8));
        };
        EXPECT_EQ(field(12), c.temperatureField) << c.temperature;
        EXPECT_EQ(field(14), c.salinityField) << c.salinity;
        EXPECT_EQ(field(246), c.declinationField) << c.declination;
    }
}

// In the tree 40000 appears as -25536, because this key is kept as a signed 16-bit integer. The
// bit pattern survives: 0x9C40 goes out as 0x40, 0x9C.
TEST(OrvSystemConverter, UnsignedSixteenBitFieldKeptAsSixteenBitIntegerRoundTrips) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    auto b = UserBytes();
    b.I16(22, 40000);  // BlankingDistanceInCm above the signed range
    ASSERT_TRUE(conv.ReadUser(b.bytes(), Conf(16, 44)));
    EXPECT_EQ(Node(sys, "Setup")->Item("BlankingDistanceInCm"), I16(40000 - 65536));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(conv.BuildUser(Conf(16, 44), out));
    EXPECT_EQ(out[22], 0x40);
    EXPECT_EQ(out[23], 0x9C);
    // A value a dialog stored wider than the field keeps only the field's bits.
    sys.SetSystemValue("Setup", "NumberOfCells", I32(0x12345));
    // Plain integer fields drop the upper bits, so 0x12345 is sent as 0x2345. The scaled fields
    // behave differently and are held at the ends of the 16-bit range.
    ASSERT_TRUE(conv.BuildUser(Conf(16, 44), out));
    EXPECT_EQ(out[18], 0x45);
    EXPECT_EQ(out[19], 0x23);
}

// The name field is nine bytes long, 47 to 55, and needs no terminator. Nine characters fit
// exactly, two are filled up with zeros, and ten blank the whole field instead of being cut to
// nine.
TEST(OrvSystemConverter, TextsThatDoNotFitBuildAsZeros) {
    const struct {
        std::string name;
        std::vector<std::uint8_t> field;
    } cases[] = {
        {"ABCDEFGHIJ", std::vector<std::uint8_t>(9, 0)},
        {"ABCDEFGHI", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'}},
        {"AB", {'A', 'B', 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        COrvSystem sys;
        COrvSystemConverter conv(sys);
        ASSERT_TRUE(conv.ReadUser(UserBytes().bytes(), Conf(16, 44)));
        sys.SetDeploymentName(c.name);
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(conv.BuildUser(Conf(16, 44), out));
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 47, out.begin() + 56), c.field) << c.name;
        // 2027 is 0x07EB with the low byte first, so 0xEB here means that the name did not spill
        // into the next field.
        EXPECT_EQ(out[56], 0xEB);  // StartTime year 2027 follows untouched
    }
}

TEST(OrvSystemConverter, UserTailReadingConditions) {
    // The firmware and confType values are bytes 12 and 0 of the Conf record, while userType is
    // byte 0 of the User record itself. Whether the tail is read depends on all three.
    struct Case {
        int firmware, userType, confType;
        bool present;
    };
    // User type 12 reads the tail from firmware 44 on, and so does type 18 with Conf type 16; 43
    // fails for both. Type 18 with Conf type 0 works the other way round: 19 reads the tail, 20
    // and 44 do not.
    const Case cases[] = {
        {44, 12, 0, true},   {43, 12, 0, false}, {44, 18, 16, true},
        {43, 18, 16, false}, {19, 18, 0, true},  {20, 18, 0, false},
        {19, 12, 0, false},  {44, 18, 0, false}, {200, 12, 5, true},
    };
    for (const Case& c : cases) {
        COrvSystem sys;
        COrvSystemConverter conv(sys);
        auto b = UserBytes();
        // PCMode at byte 254 is 0 in the sample record. Setting it to 1 makes a tail that was read
        // differ from one that was filled with zeros.
        b.U8(0, static_cast<unsigned>(c.userType)).U8(254, 1);
        const OrvConfRecord conf =
            Conf(static_cast<std::uint8_t>(c.confType), static_cast<std::uint8_t>(c.firmware));
        EXPECT_EQ(COrvSystemConverter::UserTailRead(conf, static_cast<std::uint8_t>(c.userType)),
                  c.present);
        ASSERT_TRUE(conv.ReadUser(b.bytes(), conf));
        const auto s = Node(sys, "Setup");
        const auto o = Node(sys, "Options");
        const std::string label = "V=" + std::to_string(c.firmware) +
                                  " U=" + std::to_string(c.userType) +
                                  " H=" + std::to_string(c.confType);
        if (c.present) {
            EXPECT_EQ(o->Item("BottomTrack"), U8(2)) << label;
            EXPECT_EQ(s->Item("PCMode"), U8(1)) << label;
            EXPECT_EQ(o->Item("GpsDataPresent"), U8(1)) << label;
        } else {
            // Skipping the tail still stores its keys, as zeros, whatever the bytes hold. A key
            // being present therefore does not mean that it was read.
            EXPECT_EQ(o->Item("BottomTrack"), U8(0)) << label;
            EXPECT_EQ(s->Item("MagneticDeclination"), Variant(0.0)) << label;
            EXPECT_EQ(s->Item("PseriesLength"), I32(0)) << label;
            for (const char* key : {"RecordPseries", "PseriesParam", "OutPseriesMode", "SlaveMode",
                                    "PCMode", "GpsEnabled"}) {
                EXPECT_EQ(s->Item(key), U8(0)) << label << " " << key;
            }
            EXPECT_EQ(o->Item("GpsDataPresent"), U8(0)) << label;
        }
        EXPECT_EQ(s->Item("AutoSleep"), U8(1)) << label;  // the body is read either way
    }
}

// Building follows another rule than reading. With user type 18 and Conf type 0, firmware 44
// writes the tail but does not read it, and firmware 19 reads it but does not write it. Conf type
// 16 writes it even with firmware 0 and user type 0.
TEST(OrvSystemConverter, UserTailBuildingConditions) {
    struct Case {
        int firmware, userType, confType;
        bool written;
    };
    const Case cases[] = {
        {44, 18, 0, true}, {43, 18, 0, false}, {44, 12, 0, false},
        {0, 0, 16, true},  {19, 18, 0, false}, {255, 18, 3, true},
    };
    for (const Case& c : cases) {
        COrvSystem sys;
        COrvSystemConverter conv(sys);
        ASSERT_TRUE(conv.ReadUser(UserBytes().bytes(), Conf(16, 44)));
        // BuildUser gets no user type as an argument and takes it from "Setup", so changing the
        // key after the read changes which rule applies.
        sys.SetSystemValue("Setup", "ConfigType", U8(static_cast<unsigned>(c.userType)));
        sys.SetSystemValue("Other", "MagneticDeclination", Variant(1.0));
        const OrvConfRecord conf =
            Conf(static_cast<std::uint8_t>(c.confType), static_cast<std::uint8_t>(c.firmware));
        EXPECT_EQ(COrvSystemConverter::UserTailBuilt(conf, static_cast<std::uint8_t>(c.userType)),
                  c.written);
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(conv.BuildUser(conf, out));
        const std::vector<std::uint8_t> tail(out.begin() + 245, out.end());
        // The declination 1.0 / 0.02 is 50, sent as 50, 0, and PseriesLength 1024 is 0x0400, sent
        // as 0, 4. A tail that is left out still takes its 11 bytes, as zeros, so the record stays
        // 256 bytes long.
        const std::vector<std::uint8_t> written{2, 50, 0, 1, 2, 0, 4, 3, 4, 0, 1};
        EXPECT_EQ(tail, c.written ? written : std::vector<std::uint8_t>(11, 0))
            << "V=" << c.firmware << " U=" << c.userType << " H=" << c.confType;
        EXPECT_EQ(out[244], 1);
    }
}

// The output starts as three 0xFF bytes to show that a build sets the size itself and clears old
// content; the same vector then goes from 64 to 256 bytes. Missing keys count as 0 and do not make
// the build fail.
TEST(OrvSystemConverter, EmptyTreeBuildsZeros) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    std::vector<std::uint8_t> out(3, 0xFF);
    ASSERT_TRUE(conv.BuildOper(Conf(0, 16), out));
    EXPECT_EQ(out, std::vector<std::uint8_t>(64, 0));
    ASSERT_TRUE(conv.BuildUser(Conf(16, 44), out));
    EXPECT_EQ(out, std::vector<std::uint8_t>(256, 0));
    // Building reads the tree without adding keys to it.
    EXPECT_EQ(sys.System()->Count(), 0);
}

// Each of the three buffers is one byte short of its record: 95, 63 and 255. A refused read stores
// no key and leaves the converter's own Conf record as it was.
TEST(OrvSystemConverter, ShortBuffersAreRefusedAndNothingChanges) {
    COrvSystem sys;
    COrvSystemConverter conv(sys);
    // Exactly-sized heap buffers, so a read past the end shows under the address sanitizer.
    const auto full = ConfBytes().bytes();
    const std::vector<std::uint8_t> conf(full.begin(), full.begin() + 95);
    const std::vector<std::uint8_t> oper(63, 1);
    const std::vector<std::uint8_t> user(255, 1);
    EXPECT_FALSE(conv.ReadConf(conf));
    EXPECT_FALSE(conv.ReadOper(oper, Conf(0, 16)));
    EXPECT_FALSE(conv.ReadUser(user, Conf(16, 44)));
    EXPECT_FALSE(conv.ReadUser({}, Conf(16, 44)));
    EXPECT_EQ(sys.System()->Count(), 0);
    EXPECT_EQ(conv.ConfRecord().bytes, OrvConfRecord{}.bytes);

    // A longer buffer is read up to the structure's size.
    auto longer = ConfBytes().bytes();
    longer.push_back(0x55);
    EXPECT_TRUE(conv.ReadConf(longer));
    EXPECT_EQ(sys.SerialNumber(), "A123456789");
}

}  // namespace
}  // namespace tarvik
