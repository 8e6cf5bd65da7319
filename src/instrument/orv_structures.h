#pragma once
// Byte layouts of the instrument's three configuration structures ("CONF", "OPER", "USER") and
// of the date-time record inside them. All are little-endian and packed. This header is the one
// place where offsets live; the converter walks these tables in both directions, and
// docs/instrument-structures.md shows the same tables for people.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "components/variant.h"

namespace tarvik {

inline constexpr std::size_t kOrvConfSize = 96;
inline constexpr std::size_t kOrvOperSize = 64;
inline constexpr std::size_t kOrvUserSize = 256;
inline constexpr std::size_t kOrvDateTimeSize = 8;

// First byte of the "USER" tail (bytes 245..255), present only in some structure versions.
inline constexpr std::size_t kOrvUserTailOffset = 245;
inline constexpr std::size_t kOrvUserTailSize = kOrvUserSize - kOrvUserTailOffset;

// Names of the structures as the instrument knows them.
inline constexpr std::string_view kOrvConfName = "CONF";
inline constexpr std::string_view kOrvOperName = "OPER";
inline constexpr std::string_view kOrvUserName = "USER";

// How a field lies on the wire.
enum class OrvWire : std::uint8_t {
    U8,        // unsigned 8
    S16,       // signed 16
    U16,       // unsigned 16
    S32,       // signed 32
    Chars,     // fixed text field, zero padded, no terminator when full
    DateTime,  // 8-byte date-time record, a node in the tree
    S16Array,  // signed 16 elements, a node of positional values
};

struct OrvField {
    std::string_view key;
    std::uint16_t offset;
    OrvWire wire;
    std::uint8_t count = 1;  // characters of a text, elements of an array
    // Type of the value in the tree (Empty for the node fields).
    VarType value = VarType::Empty;
    // Tree value = field × scale, when not 0; building takes value × buildScale, truncated
    // toward zero (kept as its own factor so that 12.3 × 10 is not 12.3 / 0.1).
    double scale = 0.0;
    double buildScale = 0.0;
    // Node the value goes to when read; empty: the structure's own node.
    std::string_view node = {};
    // Node the value is taken from when built; empty: the reading node.
    std::string_view buildNode = {};
    // Read and written only when the "CONF" firmware version is at least this.
    std::uint8_t minFirmware = 0;
    // Part of the "USER" tail.
    bool tail = false;
};

// Size of a field on the wire.
constexpr std::size_t OrvFieldSize(const OrvField& f) {
    switch (f.wire) {
        case OrvWire::U8:
            return 1;
        case OrvWire::S16:
        case OrvWire::U16:
            return 2;
        case OrvWire::S32:
            return 4;
        case OrvWire::Chars:
            return f.count;
        case OrvWire::DateTime:
            return kOrvDateTimeSize;
        case OrvWire::S16Array:
            return 2u * f.count;
    }
    return 0;
}

// Node names in the "System" tree.
inline constexpr std::string_view kOrvConfNode = "Conf";
inline constexpr std::string_view kOrvOperNode = "Oper";
inline constexpr std::string_view kOrvSetupNode = "Setup";
inline constexpr std::string_view kOrvOptionsNode = "Options";
inline constexpr std::string_view kOrvOtherNode = "Other";

// The date-time record: minute before hour, hundredths before seconds.
inline constexpr std::array kOrvDateTimeFields{
    OrvField{"Year", 0, OrvWire::S16, 1, VarType::Int32},
    OrvField{"Day", 2, OrvWire::U8, 1, VarType::UInt8},
    OrvField{"Month", 3, OrvWire::U8, 1, VarType::UInt8},
    OrvField{"Minute", 4, OrvWire::U8, 1, VarType::UInt8},
    OrvField{"Hour", 5, OrvWire::U8, 1, VarType::UInt8},
    OrvField{"Sec100", 6, OrvWire::U8, 1, VarType::UInt8},
    OrvField{"Second", 7, OrvWire::U8, 1, VarType::UInt8},
};

// "CONF": the hardware configuration, read only. SystemFreq is added after SystemType.
std::span<const OrvField> OrvConfFields();
// "OPER": operation parameters.
std::span<const OrvField> OrvOperFields();
// "USER": the user setup, tail included (flagged).
std::span<const OrvField> OrvUserFields();

// Offsets the converter needs by name.
inline constexpr std::size_t kOrvConfigTypeOffset = 0;
inline constexpr std::size_t kOrvConfSoftwareVersionOffset = 12;
inline constexpr std::size_t kOrvConfSystemTypeOffset = 25;

// Firmware from which "OPER" carries ActualPlagCoh and ActualResPlagCoh.
inline constexpr std::uint8_t kOrvActualLagFirmware = 16;

}  // namespace tarvik
