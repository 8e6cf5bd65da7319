/*
 * Describes, byte by byte, how the instrument's three configuration structures map to keys in a
 * tree, as tables built at compile time. Small constexpr helpers fill in an OrvField for the
 * recurring pairs of wire form and tree type, and the tables are lists of their results. The
 * static_asserts then hold the tables against the structure sizes, so a wrong offset stops the
 * build. Three accessors hand the tables out as spans over static arrays, which stay valid for the
 * whole run.
 */
#include "instrument/orv_structures.h"

namespace tarvik {
namespace {

using W = OrvWire;
using V = VarType;

constexpr OrvField U8(std::string_view key, std::uint16_t offset) {
    return OrvField{key, offset, W::U8, 1, V::UInt8};
}
// The tree type is Int32 whatever the wire form, so a U16 of 65535 stays positive. With W::U8 it
// serves bytes that appear as Int32 rather than UInt8, such as PressFreqOffset.
constexpr OrvField Int(std::string_view key, std::uint16_t offset, OrvWire wire) {
    return OrvField{key, offset, wire, 1, V::Int32};
}
// The length is also the wire size, since OrvFieldSize returns it for Chars; a wrong one fails the
// tiling check at the next field.
constexpr OrvField Text(std::string_view key, std::uint16_t offset, std::uint8_t length) {
    return OrvField{key, offset, W::Chars, length, V::Text};
}

constexpr std::array kConf{
    U8("ConfigType", 0),
    U8("ConfigVer", 1),
    Int("Nbytes", 2, W::U16),
    OrvField{"ConfigTime", 4, W::DateTime},
    U8("SoftwareVersion", 12),
    U8("DspSoftwareVersion", 13),
    U8("BoardRevision", 14),
    Text("SerialNumber", 15, 10),
    U8("SystemType", 25),
    U8("NumberOfBeams", 26),
    U8("BeamGeometry", 27),
    Int("SlantAngle", 28, W::S16),
    U8("SensorOrientation", 30),
    U8("CompassInstalled", 31),
    U8("RecorderInstalled", 32),
    U8("TemperatureInstalled", 33),
    U8("PressureInstalled", 34),
    U8("Spare", 35),
    OrvField{"XformMat", 36, W::S16Array, 16, V::Empty},
    Int("CompassOffset", 68, W::S16),
    Int("PressScale", 70, W::S32),
    Int("PressOffset", 74, W::S32),
    U8("PowerSaveMode", 78),
    U8("ExtSensorInstalled", 79),
    U8("ExtPressureSensorInstalled", 80),
    U8("CtdSensorInstalled", 81),
    Int("PressScale_2", 82, W::S16),
    U8("ExtCompass", 84),
    Int("PressFreqOffset", 85, W::U8),
    U8("GpsInstalled", 86),
    Text("Spare2", 87, 2),
    U8("LisstSensorInstalled", 89),
    Text("Spare3", 90, 6),
};

// Only marks the field with its firmware limit. Its two bytes still count in the tiling, so the
// offsets after it are the same for every firmware.
constexpr OrvField Actual(std::string_view key, std::uint16_t offset) {
    OrvField f = Int(key, offset, W::U16);
    f.minFirmware = kOrvActualLagFirmware;
    return f;
}

// FastPing is a single byte at 38, so the 16-bit fields after it start at odd offsets until
// MinCorrLevel at 49 restores even ones. Code that walks the table can't rely on alignment.
constexpr std::array kOper{
    U8("ConfigType", 0),
    U8("ConfigVer", 1),
    Int("Nbytes", 2, W::U16),
    OrvField{"ConfigTime", 4, W::DateTime},
    Int("NumberOfPingsPerBeam", 12, W::S16),
    Int("SampInterval", 14, W::S16),
    Int("Lag", 16, W::S16),
    Int("PulseLength", 18, W::S16),
    Int("RecLength", 20, W::S16),
    Int("MinBlankLength", 22, W::S16),
    Int("OperatingRangeInMeters", 24, W::S16),
    Int("PingDelayInMeters", 26, W::S16),
    Int("AutoFilter", 28, W::S16),
    OrvField{"FilterA", 30, W::S16Array, 2, V::Empty},
    OrvField{"FilterB", 34, W::S16Array, 2, V::Empty},
    U8("FastPing", 38),
    Int("BlankLenCohInCm", 39, W::U16),
    Int("PlenCohInCm", 41, W::U16),
    Int("SampLenCohInCm", 43, W::U16),
    Int("PlagCoh", 45, W::U16),
    Actual("ActualPlagCoh", 47),
    Int("MinCorrLevel", 49, W::U8),
    Int("ResBlankLenCoh", 50, W::U16),
    Int("ResPlenCoh", 52, W::U16),
    Int("ResCellSize", 54, W::U16),
    Int("ResSampLenCoh", 56, W::U16),
    Int("ResPlagCoh", 58, W::U16),
    Actual("ActualResPlagCoh", 60),
    Text("Spare", 62, 2),
};

// Int16 in the tree matches the type COrvSystem uses in its getters and setters for the blanking
// distance and the two intervals.
constexpr OrvField Short(std::string_view key, std::uint16_t offset, OrvWire wire) {
    return OrvField{key, offset, wire, 1, V::Int16};
}
// For UserSalinity a wire value of 355 becomes 355 × 0.1 = 35.5 in the tree, and building gives
// 35.5 × 10.0 = 355 again.
constexpr OrvField Scaled(std::string_view key, std::uint16_t offset, double scale,
                          double buildScale) {
    return OrvField{key, offset, W::S16, 1, V::Double, scale, buildScale};
}
// Takes the field by value, so it can wrap the result of the other helpers.
constexpr OrvField Tail(OrvField f) {
    f.tail = true;
    return f;
}

// The unflagged part ends with AutoSleep at 244. BottomTrack goes to "Options" in both directions
// because it names no separate build node.
constexpr std::array kUser{
    U8("ConfigType", 0),
    U8("ConfigVer", 1),
    Int("Nbytes", 2, W::U16),
    OrvField{"ConfigTime", 4, W::DateTime},
    Scaled("UserTemperature", 12, 0.1, 10.0),
    Scaled("UserSalinity", 14, 0.1, 10.0),
    Int("SoundSpeed", 16, W::S16),
    Int("NumberOfCells", 18, W::S16),
    Int("CellSizeInCm", 20, W::U16),
    Short("BlankingDistanceInCm", 22, W::U16),
    Int("SensorDepthInCm", 24, W::S32),
    U8("TemperatureMode", 28),
    Short("AveragingInterval", 29, W::S16),
    Short("ProfilingInterval", 31, W::S16),
    Int("PingInterval", 33, W::S16),
    Int("BurstMode", 35, W::S16),
    Int("BurstInterval", 37, W::S16),
    Int("ProfilesPerBurst", 39, W::S16),
    U8("CoordinateSystem", 41),
    U8("OutputMode", 42),
    U8("OutputFormat", 43),
    U8("RecorderEnabled", 44),
    U8("RecorderMode", 45),
    U8("DeploymentMode", 46),
    Text("DeploymentName", 47, 9),
    OrvField{"StartTime", 56, W::DateTime},
    Text("CommentLine1", 64, 60),
    Text("CommentLine2", 124, 60),
    Text("CommentLine3", 184, 60),
    U8("AutoSleep", 244),
    Tail(OrvField{"BottomTrack", 245, W::U8, 1, V::UInt8, 0.0, 0.0, kOrvOptionsNode}),
    // Read into "Setup", but a setup carries the declination of "Other": the operator's own
    // declination stays with the measurement and never reaches the instrument.
    Tail(OrvField{"MagneticDeclination", 246, W::S16, 1, V::Double, 0.02, 50.0, {}, kOrvOtherNode}),
    Tail(U8("RecordPseries", 248)),
    Tail(U8("PseriesParam", 249)),
    Tail(Int("PseriesLength", 250, W::S16)),
    Tail(U8("OutPseriesMode", 252)),
    Tail(U8("SlaveMode", 253)),
    Tail(U8("PCMode", 254)),
    Tail(U8("GpsEnabled", 255)),
};

// The tables tile their structures exactly: sorted, no gap, no overlap, nothing past the end.
template <std::size_t N>
constexpr bool Tiles(const std::array<OrvField, N>& fields, std::size_t size) {
    std::size_t next = 0;
    for (const OrvField& f : fields) {
        // Offsets must follow on from each other: XformMat at 36 takes 16 × 2 = 32 bytes, so
        // CompassOffset has to be at 68. A gap, an overlap or a swapped pair fails here.
        if (f.offset != next)
            return false;
        next += OrvFieldSize(f);
    }
    // Catches a missing or wrongly sized last field, which no later offset would reveal.
    return next == size;
}
static_assert(Tiles(kConf, kOrvConfSize));
static_assert(Tiles(kOper, kOrvOperSize));
static_assert(Tiles(kUser, kOrvUserSize));
static_assert(Tiles(kOrvDateTimeFields, kOrvDateTimeSize));

// The flag and the offset must agree both ways: a flagged field before the offset fails, and so
// does an unflagged one at or after it.
constexpr bool TailFrom(std::size_t offset) {
    for (const OrvField& f : kUser) {
        if (f.tail != (f.offset >= offset))
            return false;
    }
    return true;
}
static_assert(TailFrom(kOrvUserTailOffset));

}  // namespace

std::span<const OrvField> OrvConfFields() {
    return kConf;
}
std::span<const OrvField> OrvOperFields() {
    return kOper;
}
std::span<const OrvField> OrvUserFields() {
    return kUser;
}

}  // namespace tarvik
