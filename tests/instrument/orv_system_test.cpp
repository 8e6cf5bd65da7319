/*
 * Checks the settings object that keeps two node trees, one for program settings and one for the
 * instrument, behind typed getters and setters. Setters choose the node and the stored width of a
 * key, and getters fall back to a default while a key is absent. The later tests cover values
 * worked out from several keys at once: the transformation matrix, the limits for cell size,
 * blanking and range, the range texts and the record length. Many of these depend on the frequency
 * code and on PCMode, so tests set those keys first. The last test covers the adjustments made
 * once a configuration has been read.
 */
#include "instrument/orv_system.h"

#include <gtest/gtest.h>

#include "instrument/orv_frequency_table.h"

namespace tarvik {
namespace {

TEST(OrvSystem, AbsentSettingsReadAsTheirDefaultsWithoutBeingCreated) {
    COrvSystem s;
    EXPECT_EQ(s.UnitSystem(), 1);
    EXPECT_TRUE(s.IsMetric());
    EXPECT_EQ(s.FileStatus(), 0);
    EXPECT_EQ(s.PlayStatus(), 0);
    EXPECT_EQ(s.DischargeMode(), 1);
    EXPECT_EQ(s.EstimatedDepth(), 0.0);
    EXPECT_EQ(s.MagneticDeclination(), 0.0);
    EXPECT_EQ(s.StartEdge(), 0);
    EXPECT_EQ(s.VelocityReference(), 0);
    EXPECT_EQ(s.SnrThreshold(), 3.0);
    EXPECT_EQ(s.SalinityCorrectionMode(), 0);
    EXPECT_EQ(s.TemperatureCorrectionMode(), 0);
    EXPECT_EQ(s.TrackReference(), 0);
    EXPECT_EQ(s.UseSwPing(), 1);
    EXPECT_EQ(s.UserRotationInDegrees(), 0.0);
    // -1 means that the instrument gave no limit. CellSizeLimitsMm takes a negative value as the
    // sign to use the default for the frequency code.
    EXPECT_EQ(s.MinCellSizeInCm(), -1.0);
    EXPECT_EQ(s.MaxCellSizeInCm(), -1.0);
    EXPECT_EQ(s.MaxNumberOfCells(), 0);

    const ExtrapolationSettings e = s.ExtrapolationSettings();
    EXPECT_EQ(e.sameTopBottom, 0);
    EXPECT_EQ(e.topFitType, 1);
    EXPECT_EQ(e.bottomFitType, 1);
    EXPECT_EQ(e.topEntireProfile, 0);
    EXPECT_EQ(e.bottEntireProfile, 0);
    EXPECT_DOUBLE_EQ(e.topExponent, 1.0 / 6.0);
    EXPECT_DOUBLE_EQ(e.bottomExponent, 1.0 / 6.0);
    EXPECT_EQ(e.numTopCells, 1);
    EXPECT_EQ(e.numBottomCells, 1);
    EXPECT_EQ(e.discardType, 1);
    EXPECT_EQ(e.discardCells, 1);
    EXPECT_EQ(e.discardPercent, 10.0);
    EXPECT_EQ(e.useShallowWater, 1);

    const OrvShallowWaterSettings w = s.ShallowWaterSettings();
    EXPECT_EQ(w.maxSwVelocity, 1.0);
    EXPECT_EQ(w.useWaterCells, 1);
    EXPECT_EQ(w.maxWaterCells, 3);
    EXPECT_EQ(w.useFirstCellFactor, 1);
    EXPECT_EQ(w.firstCellFactor, 0.5);
    EXPECT_EQ(w.useBoatSpeedFactor, 1);
    EXPECT_EQ(w.boatSpeedFactor, 0.85);
    EXPECT_EQ(w.useCorrelationMin, 1);
    EXPECT_EQ(w.correlationMin, 10.0);

    // Checked after the getters have run, because one that created its key would leave a count
    // above 0. An absent key has a meaning of its own, for example for the corrected salinity, so
    // a read must not add it.
    EXPECT_EQ(s.Settings()->Count(), 0);
    EXPECT_EQ(s.System()->Count(), 0);
}

TEST(OrvSystem, CorrectedValuesDefaultToTheSetupsOwn) {
    COrvSystem s;
    s.SetUserSalinity(12.5);
    s.SetUserTemperature(4.0);
    EXPECT_EQ(s.CorrectedSalinity(), 12.5);
    EXPECT_EQ(s.CorrectedTemperature(), 4.0);
    s.SetUserSalinity(20.0);  // still follows: the default is not frozen by the first read
    EXPECT_EQ(s.CorrectedSalinity(), 20.0);
    // An explicit 0.0 wins over the 20.0 of the setup: the fallback depends on the key being
    // absent, not on its value being zero.
    s.SetCorrectedSalinity(0.0);
    EXPECT_EQ(s.CorrectedSalinity(), 0.0);
}

// Callers pass plain numbers and the setter picks the width: UnitSystem is stored with 16 bits,
// PlayStatus with 32 and VelocityReference with 8.
TEST(OrvSystem, SettersStoreTheKeysOwnTypeInItsNode) {
    COrvSystem s;
    s.SetUnitSystem(0);
    s.SetPlayStatus(1);
    s.SetVelocityReference(2);
    s.SetBlankingDistanceInCm(40);
    s.SetBottomTrack(2);
    s.SetMaxNumberOfCells(128);
    const auto standard = s.Settings()->At("Standard");
    EXPECT_EQ(standard->Item("UnitSystem"), Variant(std::int16_t{0}));
    EXPECT_EQ(standard->Item("PlayStatus"), Variant(std::int32_t{1}));
    EXPECT_EQ(s.Settings()->At("Processing")->Item("VelocityReference"), Variant(std::uint8_t{2}));
    EXPECT_EQ(s.System()->At("Setup")->Item("BlankingDistanceInCm"), Variant(std::int16_t{40}));
    EXPECT_EQ(s.System()->At("Options")->Item("BottomTrack"), Variant(std::uint8_t{2}));
    EXPECT_EQ(s.System()->At("Other")->Item("MaxNumberOfCells"), Variant(std::int16_t{128}));
    EXPECT_FALSE(s.IsMetric());

    // Names match without regard to case; the record setters use their nodes.
    s.SetSystemValue("setup", "cellsizeincm", Variant(std::int32_t{30}));
    EXPECT_EQ(s.CellSizeInCm(), 30);
    ExtrapolationSettings e;
    e.topExponent = 0.2;
    e.discardType = 0;
    // Each settings struct has a child node of its own below "Processing", with one key for a
    // field. The discardType field becomes the one-byte key DiscardType, for example.
    s.SetExtrapolationSettings(e);
    EXPECT_EQ(s.ExtrapolationSettings(), e);
    EXPECT_EQ(s.Settings()->At("Processing")->At("ProfileExtrapolation")->Item("DiscardType"),
              Variant(std::uint8_t{0}));
    OrvShallowWaterSettings w;
    w.correlationMin = 25.0;
    s.SetShallowWaterSettings(w);
    EXPECT_EQ(s.ShallowWaterSettings(), w);
    EXPECT_EQ(s.Settings()->At("Processing")->At("ShallowWater")->Item("CorrelationMin"),
              Variant(25.0));
}

// CopyFrom has to duplicate the nodes and not just the pointers to them. With a shared tree,
// setting 30 cells in b would also change the 20 in a.
TEST(OrvSystem, CopiesAreDeepAndClearEmptiesBothTrees) {
    COrvSystem a;
    a.SetNumberOfCells(20);
    a.SetUnitSystem(0);
    COrvSystem b;
    b.CopyFrom(a);
    b.SetNumberOfCells(30);
    EXPECT_EQ(a.NumberOfCells(), 20);
    EXPECT_EQ(b.NumberOfCells(), 30);
    EXPECT_EQ(b.UnitSystem(), 0);
    a.Clear();
    EXPECT_EQ(a.Settings()->Count(), 0);
    EXPECT_EQ(a.System()->Count(), 0);
}

// An XformMat node of 16 values 1024 × (row + 1) + column, so each entry is recognisable.
void SetMatrix(COrvSystem& s, int beams, int orientation) {
    s.SetSystemValue("Conf", "NumberOfBeams", Variant(static_cast<std::uint8_t>(beams)));
    s.SetSystemValue("Conf", "SensorOrientation", Variant(static_cast<std::uint8_t>(orientation)));
    // SystemNode takes a path with slashes and creates the node on a new system, so the result can
    // be used at once. Later calls overwrite the same 16 values; at i = 5 the value is 1024 × 2 +
    // 1 = 2049.
    auto m = s.SystemNode("Conf/XformMat");
    for (int i = 0; i < 16; ++i)
        m->SetValueAt(i, Variant(std::int32_t{1024 * (i / 4 + 1) + i % 4}));
}

// With n beams the first n × n values are used in plain order, not the corner of a 4 × 4 grid. For
// three beams the second row starts at index 3 with 1027 and the third at index 6 with 2050, and
// these two rows change sign when the orientation is 0.
TEST(OrvSystem, MatrixDividesBy1024AndNegatesRowsTwoAndThreeWhenOrientationIsZero) {
    COrvSystem s;
    SetMatrix(s, 3, 0);
    // The first 9 values taken in order, row by row of 3.
    const std::vector<double> three{1.0,  1025.0 / 1024,    1026.0 / 1024,    -(1027.0 / 1024),
                                    -2.0, -(2049.0 / 1024), -(2050.0 / 1024), -(2051.0 / 1024),
                                    -3.0};
    EXPECT_EQ(s.TransformationMatrix(), three);

    SetMatrix(s, 3, 1);
    auto m = s.TransformationMatrix();
    EXPECT_EQ(m[3], 1027.0 / 1024);
    EXPECT_EQ(m[4], 2.0);

    SetMatrix(s, 2, 0);  // two beams: no negation
    EXPECT_EQ(s.TransformationMatrix(),
              (std::vector<double>{1.0, 1025.0 / 1024, 1026.0 / 1024, 1027.0 / 1024}));

    // With four beams the rows start at 4, 8 and 12. The fourth row is not negated, so m[12] stays
    // 4.0.
    SetMatrix(s, 4, 0);
    m = s.TransformationMatrix();
    ASSERT_EQ(m.size(), 16u);
    EXPECT_EQ(m[4], -2.0);
    EXPECT_EQ(m[8], -3.0);
    EXPECT_EQ(m[12], 4.0);

    SetMatrix(s, 5, 1);  // more entries than the node has: the missing ones are 0
    m = s.TransformationMatrix();
    // The node ends at index 15 with 4096 + 3 = 4099, so the nine entries from 16 to 24 have no
    // source value.
    ASSERT_EQ(m.size(), 25u);
    EXPECT_EQ(m[15], 4099.0 / 1024);
    EXPECT_EQ(m[16], 0.0);
    EXPECT_EQ(m[24], 0.0);
}

TEST(OrvSystem, FrequencyLabelsAndUnknownCodes) {
    const char* labels[] = {"3000 kHz", "1500 kHz", "750 kHz",  "500 kHz",
                            "250 kHz",  "1000 kHz", "5000 kHz", "125 kHz"};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(OrvFrequencyLabel(code), labels[code]);
    // The table covers codes 0 to 7. Codes just outside it, the largest one-byte value and one far
    // beyond must give an empty label and zero limits instead of reading past its ends.
    for (int code : {-1, 8, 255, 100000}) {
        EXPECT_EQ(OrvFrequencyLabel(code), "");
        EXPECT_EQ(OrvFrequencyLimitsOf(code).maxRangeM, 0.0);
    }
}

TEST(OrvSystem, CellSizeLimitsFromTheInstrumentOrTheFrequencyDefaults) {
    // Defaults (no limits from the instrument), truncated millimetres.
    const int defMin[] = {150, 250, 500, 1000, 1000, 250, 50, 4000};
    const int defMax[] = {2000, 4000, 8000, 12000, 20000, 5000, 1000, 25000};
    // The rows are indexed by frequency code, in millimetres. Neither minimum follows from the
    // other: in pulse-coherent mode code 1 drops from 250 to 20, but code 6 rises from 50 to 500.
    const int pcMin[] = {10, 20, 100, 200, 500, 40, 500, 500};
    const int pcMax[] = {2000, 4000, 8000, 12000, 20000, 5000, 20000, 20000};
    for (int code = 0; code < 8; ++code) {
        COrvSystem s;
        s.SetSystemValue("Conf", "SystemFreq", Variant(static_cast<std::uint8_t>(code)));
        EXPECT_EQ(s.CellSizeLimitsMm().min, defMin[code]) << code;
        EXPECT_EQ(s.CellSizeLimitsMm().max, defMax[code]) << code;
        s.SetSystemValue("Setup", "PCMode", Variant(std::uint8_t{1}));
        // These would be 30 and 400 mm, values that occur in neither pulse-coherent row, so using
        // them by mistake would fail the checks.
        s.SetCellSizeRangeInCm(3.0, 40.0);  // ignored in pulse-coherent mode
        EXPECT_EQ(s.CellSizeLimitsMm().min, pcMin[code]) << code;
        EXPECT_EQ(s.CellSizeLimitsMm().max, pcMax[code]) << code;
    }
    COrvSystem s;
    s.SetCellSizeRangeInCm(14.99, 200.0);
    EXPECT_EQ(s.CellSizeLimitsMm().min, 149);  // truncated
    EXPECT_EQ(s.CellSizeLimitsMm().max, 2000);
    // Each end is judged by itself. The -1.0 gives the default minimum for code 0, which applies
    // as no SystemFreq is stored, while 0.0 is a limit like any other and makes the maximum 0.
    s.SetCellSizeRangeInCm(-1.0, 0.0);  // only negative values fall back
    EXPECT_EQ(s.CellSizeLimitsMm().min, 150);
    EXPECT_EQ(s.CellSizeLimitsMm().max, 0);
}

// The largest blanking distance leaves room for one cell of the smallest size: a range of 6 m is
// 600 cm, less 15 cm gives 585 cm. The lower end is MinBlankLengthInCm, a key that
// StoreValuesAfterReading derives from MinBlankLength.
TEST(OrvSystem, BlankingAndRangeLimits) {
    COrvSystem s;
    s.SetSystemValue("Oper", "MinBlankLengthInCm", Variant(std::uint8_t{25}));
    s.SetCellSizeRangeInCm(15.0, 200.0);
    EXPECT_EQ(s.RangeLimitsM().max, 6.0);
    EXPECT_EQ(s.RangeLimitsM().absoluteMax, 6.5);
    EXPECT_EQ(s.BlankingLimitsCm().min, 25.0);
    EXPECT_DOUBLE_EQ(s.BlankingLimitsCm().max, 600.0 - 15.0);

    // Code 1 in pulse-coherent mode has a range of 10 m and a smallest cell of 20 mm from the
    // table, so the maximum is 1000 - 2 = 998 cm. The 15 cm set above plays no part in this mode.
    s.SetSystemValue("Conf", "SystemFreq", Variant(std::uint8_t{1}));
    s.SetSystemValue("Setup", "PCMode", Variant(std::uint8_t{1}));
    EXPECT_EQ(s.RangeLimitsM().max, 10.0);
    EXPECT_EQ(s.RangeLimitsM().absoluteMax, 10.0);
    EXPECT_DOUBLE_EQ(s.BlankingLimitsCm().max, 1000.0 - 2.0);
}

TEST(OrvSystem, RangeTextsInMetresAndFeet) {
    COrvSystem s;
    s.SetNumberOfCells(20);
    s.SetCellSizeInCm(30);
    s.SetBlankingDistanceInCm(40);
    // first = (15 + 40) cm, last = (15 + 40 + 600) cm
    EXPECT_EQ(s.RangeText(), " 0.55 m to 6.55 m");
    EXPECT_EQ(s.ProfilingRangeText(),
              " 0.55 m to 6.55 m (20 x 0.30 m Cells, Blanking distance = 0.40 m)");
    // Only the texts change with the unit system; the stored cell size and blanking distance stay
    // metric and are converted for display.
    s.SetUnitSystem(0);
    // 0.55 m = 1.804 ft, 6.55 m = 21.490 ft, 30 cm = 0.984 ft, 40 cm = 1.312 ft
    EXPECT_EQ(s.RangeText(), " 1.80 ft to 21.49 ft");
    EXPECT_EQ(s.ProfilingRangeText(),
              " 1.80 ft to 21.49 ft (20 x 0.98 ft Cells, Blanking distance = 1.31 ft)");

    // Pulse-coherent cell sizes are millimetres: 50 mm cells.
    s.SetUnitSystem(1);
    s.SetSystemValue("Setup", "PCMode", Variant(std::uint8_t{1}));
    // Taken as 60 mm, or 6 cm, while the blanking distance stays in centimetres. The first cell is
    // at 3 + 10 = 13 cm and the last figure is 13 + 20 × 6 = 133 cm.
    s.SetCellSizeInCm(60);
    s.SetBlankingDistanceInCm(10);
    EXPECT_EQ(s.RangeText(), " 0.13 m to 1.33 m");
}

// The profile part is 20 cells × 3 beams × 4 bytes = 240. Bottom tracking raises the leading 80
// bytes to 116 and adds another 18, for a total of 376 instead of 322. The three sensor flags
// together add 72 more, giving 448.
TEST(OrvSystem, RealtimeRecordLength) {
    COrvSystem s;
    s.SetNumberOfCells(20);
    s.SetSystemValue("Conf", "NumberOfBeams", Variant(std::uint8_t{3}));
    EXPECT_EQ(s.RealtimeRecordLength(), 80u + 240u + 2u);
    s.SetBottomTrack(2);
    EXPECT_EQ(s.RealtimeRecordLength(), 116u + 18u + 240u + 2u);
    s.SetSystemValue("Conf", "CtdSensorInstalled", Variant(std::uint8_t{1}));
    s.SetSystemValue("Conf", "ExtSensorInstalled", Variant(std::uint8_t{1}));
    s.SetSystemValue("Options", "GpsDataPresent", Variant(std::uint8_t{1}));
    EXPECT_EQ(s.RealtimeRecordLength(), 116u + 18u + 16u + 48u + 8u + 240u + 2u);
}

TEST(OrvSystem, ValuesStoredAfterReading) {
    COrvSystem s;
    s.SetSystemValue("Oper", "MinBlankLength", Variant(std::int32_t{0x0119}));
    s.SetSystemValue("Oper", "OperatingRangeInMeters", Variant(std::int32_t{300}));
    s.SetSystemValue("Setup", "OutputFormat", Variant(std::uint8_t{1}));
    s.SetSystemValue("Setup", "RecorderEnabled", Variant(std::uint8_t{1}));
    // The values are the smallest and largest cell size in cm, the maximum number of cells and the
    // bottom track flag. A cell size of -1 means not given, so no key is stored for it.
    s.StoreValuesAfterReading({-1.0, 400.0, 128, 1});
    EXPECT_FALSE(s.System()->At("Other")->Has("MinCellSizeInCm"));
    EXPECT_EQ(s.System()->At("Other")->Item("MaxCellSizeInCm"), Variant(400.0));
    EXPECT_EQ(s.System()->At("Other")->Item("MaxNumberOfCells"), Variant(std::int16_t{128}));
    EXPECT_EQ(s.System()->At("Options")->Item("BottomTrackInstalled"), Variant(std::uint8_t{1}));
    // Just the low byte is kept: 0x0119 gives 0x19, that is 25 cm, under a new key. The 300
    // becomes 300 - 256 = 44 in the same way, but replaces the 32-bit value under its own key.
    EXPECT_EQ(s.System()->At("Oper")->Item("MinBlankLengthInCm"), Variant(std::uint8_t{0x19}));
    EXPECT_EQ(s.System()->At("Oper")->Item("OperatingRangeInMeters"), Variant(std::uint8_t{44}));
    EXPECT_EQ(s.System()->At("Setup")->Item("OutputFormat"), Variant(std::uint8_t{0}));
    EXPECT_EQ(s.System()->At("Setup")->Item("RecorderEnabled"), Variant(std::uint8_t{0}));

    COrvSystem pc;
    pc.SetSystemValue("Setup", "PCMode", Variant(std::uint8_t{1}));
    pc.SetSystemValue("Setup", "RecorderEnabled", Variant(std::uint8_t{1}));
    // PCMode makes the difference for RecorderEnabled, which is reset to 0 above but keeps its 1
    // here. A cell count of 0 means not given and adds no key.
    pc.StoreValuesAfterReading({1.0, 200.0, 0, 0});
    EXPECT_EQ(pc.System()->At("Setup")->Item("RecorderEnabled"), Variant(std::uint8_t{1}));
    EXPECT_FALSE(pc.System()->At("Other")->Has("MaxNumberOfCells"));
    EXPECT_EQ(pc.MinCellSizeInCm(), 1.0);
}

}  // namespace
}  // namespace tarvik
