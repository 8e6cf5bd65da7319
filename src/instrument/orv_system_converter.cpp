/*
 * Moves configuration fields between the instrument's byte structures and the "System" tree by
 * walking field tables, where an entry gives a field's offset, wire form, key and node.
 * ReadStructure and BuildStructure do the walking, while the public methods supply the table, the
 * default node and the gates that decide which fields are present. "CONF" has to come first,
 * because its record carries the firmware version and hardware type that gate the other two.
 * Nodes, scales and tail rules can differ between the directions, so a rebuilt structure need not
 * equal the one read.
 */
#include "instrument/orv_system_converter.h"

#include "components/collection_nodes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tarvik {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Out = std::span<std::uint8_t>;

// Multi-byte fields are little-endian, and the cast to the field's width settles the sign: bytes
// FE FF give -2 as S16 and 65534 as U16. Nothing checks bounds here, so b must already cover the
// field.
std::int64_t ReadInteger(Bytes b, std::size_t at, OrvWire wire) {
    switch (wire) {
        case OrvWire::U8:
            return b[at];
        case OrvWire::S16:
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
        case OrvWire::U16:
            return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
        case OrvWire::S32:
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) |
                                             (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                                             (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                                             (static_cast<std::uint32_t>(b[at + 3]) << 24));
        default:
            return 0;
    }
}

// Stores the low bits of v, as a C cast to the field's width would.
void WriteInteger(Out out, std::size_t at, OrvWire wire, std::int64_t v) {
    // The unsigned form makes shifting a negative value yield its two's complement bytes: -2 as
    // S16 becomes FE FF, and 300 as U8 keeps 44.
    const auto u = static_cast<std::uint64_t>(v);
    const std::size_t size = wire == OrvWire::U8 ? 1 : wire == OrvWire::S32 ? 4 : 2;
    for (std::size_t i = 0; i < size; ++i)
        out[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// The tree value of an integer field in the field's collection type.
Variant TreeValue(const OrvField& f, std::int64_t v) {
    // A scale of 0 means unscaled; any other scale yields a double whatever f.value says.
    if (f.scale != 0.0)
        return Variant(static_cast<double>(v) * f.scale);
    switch (f.value) {
        case VarType::UInt8:
            return Variant(static_cast<std::uint8_t>(v));
        case VarType::Int16:
            return Variant(static_cast<std::int16_t>(v));
        case VarType::Double:
            return Variant(static_cast<double>(v));
        default:
            return Variant(static_cast<std::int32_t>(v));
    }
}

// Value × factor truncated toward zero into a signed 16-bit field; out-of-range values stop at
// the type's ends rather than wrap.
std::int64_t ScaledField(double value, double factor) {
    const double t = std::trunc(value * factor);
    // NaN would survive the clamp, and converting it to an integer is undefined. For finite
    // values, 400.0 × 100 gives 40000 and stops at 32767, even for a U16 field.
    if (std::isnan(t))
        return 0;
    return static_cast<std::int64_t>(std::clamp(t, -32768.0, 32767.0));
}

// The text ends at the first zero byte or, if there is none, at the field's full length.
std::string ReadText(Bytes b, std::size_t at, std::size_t length) {
    const auto begin = b.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(length), 0);
    return std::string(begin, end);
}

void ReadRecord(Bytes b, std::size_t at, Collection& node, std::span<const OrvField> fields) {
    for (const OrvField& f : fields)
        node.SetItem(f.key, TreeValue(f, ReadInteger(b, at + f.offset, f.wire)));
}

// A missing node, a missing key and an empty value all end in def, so an incomplete tree builds
// zeros instead of failing.
Variant Fetch(const Collection* node, std::string_view key, const Variant& def) {
    if (!node)
        return def;
    const Variant v = node->GetItemValue(key, def);
    return v.IsEmpty() ? def : v;
}

void WriteRecord(Out out, std::size_t at, const Collection* node,
                 std::span<const OrvField> fields) {
    for (const OrvField& f : fields) {
        WriteInteger(out, at + f.offset, f.wire, Fetch(node, f.key, Variant(0)).ToInt64());
    }
}

// Which node of the "System" tree a field lives in.
std::string_view ReadNode(const OrvField& f, std::string_view own) {
    return f.node.empty() ? own : f.node;
}
// Falls back from the build node to the read node and then to the structure's own, so a field may
// be read into one node and built from another.
std::string_view BuildNode(const OrvField& f, std::string_view own) {
    return f.buildNode.empty() ? ReadNode(f, own) : f.buildNode;
}

struct Gates {
    std::uint8_t firmware = 0;
    bool tail = true;
};

bool Present(const OrvField& f, const Gates& g) {
    return f.minFirmware <= g.firmware && (!f.tail || g.tail);
}

void ReadStructure(COrvSystem& system, Bytes b, std::span<const OrvField> fields,
                   std::string_view own, const Gates& gates) {
    for (const OrvField& f : fields) {
        const auto node = system.SystemNode(ReadNode(f, own));
        if (!Present(f, gates)) {
            // An absent field is still stored, as zero, so a value from an earlier read does not
            // linger.
            node->SetItem(f.key, TreeValue(f, 0));
            continue;
        }
        switch (f.wire) {
            case OrvWire::Chars:
                node->SetItem(f.key, ReadText(b, f.offset, f.count));
                break;
            case OrvWire::DateTime: {
                const auto record = node->CreateNode(f.key);
                record->Reset();
                ReadRecord(b, f.offset, *record, kOrvDateTimeFields);
                break;
            }
            case OrvWire::S16Array: {
                const auto array = node->CreateNode(f.key);
                // BuildStructure accepts an array only when its count equals f.count, so entries
                // of an earlier read must not remain.
                array->Reset();
                for (int i = 0; i < f.count; ++i) {
                    const std::int64_t v = ReadInteger(b, f.offset + 2u * i, OrvWire::S16);
                    array->SetValueAt(i, Variant(static_cast<std::int32_t>(v)));
                }
                break;
            }
            default:
                node->SetItem(f.key, TreeValue(f, ReadInteger(b, f.offset, f.wire)));
                break;
        }
    }
}

void BuildStructure(const COrvSystem& system, Out out, std::span<const OrvField> fields,
                    std::string_view own, const Gates& gates) {
    // Clearing first gives defined bytes to every field skipped below.
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    for (const OrvField& f : fields) {
        if (!Present(f, gates))
            continue;
        const Collection* node = ChildNode(system.System(), BuildNode(f, own)).get();
        switch (f.wire) {
            case OrvWire::Chars: {
                const std::string text = Fetch(node, f.key, Variant("")).ToText();
                // A text that does not fit leaves its field all zero.
                if (text.size() <= f.count)
                    std::copy(text.begin(), text.end(), out.begin() + f.offset);
                break;
            }
            case OrvWire::DateTime:
                WriteRecord(out, f.offset, ChildNode(node, f.key).get(), kOrvDateTimeFields);
                break;
            case OrvWire::S16Array: {
                // Only an array of exactly the field's length contributes; any other stays zero.
                const Collection* array = ChildNode(node, f.key).get();
                if (!array || array->Count() != f.count)
                    break;
                for (int i = 0; i < f.count; ++i) {
                    WriteInteger(out, f.offset + 2u * i, OrvWire::S16,
                                 array->GetItemValue(i, Variant(0)).ToInt64());
                }
                break;
            }
            default: {
                const Variant v = Fetch(node, f.key, Variant(0));
                // A scaled value is clamped by ScaledField, whereas an unscaled one goes to
                // WriteInteger as it is and loses its high bits if too large.
                const std::int64_t field =
                    f.buildScale != 0.0 ? ScaledField(v.ToDouble(), f.buildScale) : v.ToInt64();
                WriteInteger(out, f.offset, f.wire, field);
                break;
            }
        }
    }
}

}  // namespace

// Firmware 44 with "USER" type 12 reads the tail, and so does firmware 19 with type 18. Firmware
// 30 never does, whatever the two types are.
bool COrvSystemConverter::UserTailRead(const OrvConfRecord& conf, std::uint8_t userConfigType) {
    const std::uint8_t v = conf.SoftwareVersion();
    const std::uint8_t h = conf.ConfigType();
    return (v >= 44 && userConfigType == 12) || (h == 16 && v >= 44) ||
           (v < 20 && userConfigType == 18);
}

// Hardware type 16 suffices here without a firmware condition. With firmware 44 and another
// hardware type, "USER" type 12 is read with a tail but built without one, and type 18 the other
// way round.
bool COrvSystemConverter::UserTailBuilt(const OrvConfRecord& conf, std::uint8_t userConfigType) {
    return (conf.SoftwareVersion() >= 44 && userConfigType == 18) || conf.ConfigType() == 16;
}

bool COrvSystemConverter::ReadConf(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kOrvConfSize)
        return false;
    const Bytes b = bytes.first(kOrvConfSize);
    std::copy(b.begin(), b.end(), conf_.bytes.begin());
    const Gates all{std::numeric_limits<std::uint8_t>::max(), true};
    for (const OrvField& f : OrvConfFields()) {
        // Passing one field at a time lets SystemFreq be stored straight after SystemType, before
        // the remaining fields. It takes only the single byte at SystemType's offset.
        ReadStructure(system_, b, std::span(&f, 1), kOrvConfNode, all);
        if (f.key == "SystemType") {
            system_.SetSystemValue(kOrvConfNode, "SystemFreq", b[kOrvConfSystemTypeOffset]);
        }
    }
    return true;
}

bool COrvSystemConverter::ReadOper(std::span<const std::uint8_t> bytes, const OrvConfRecord& conf) {
    if (bytes.size() < kOrvOperSize)
        return false;
    ReadStructure(system_, bytes.first(kOrvOperSize), OrvOperFields(), kOrvOperNode,
                  Gates{conf.SoftwareVersion(), true});
    return true;
}

bool COrvSystemConverter::ReadUser(std::span<const std::uint8_t> bytes, const OrvConfRecord& conf) {
    if (bytes.size() < kOrvUserSize)
        return false;
    const Bytes b = bytes.first(kOrvUserSize);
    // Taken from the raw bytes, because the tree holds the previous setup until ReadStructure has
    // run.
    const bool tail = UserTailRead(conf, b[kOrvConfigTypeOffset]);
    ReadStructure(system_, b, OrvUserFields(), kOrvSetupNode,
                  Gates{std::numeric_limits<std::uint8_t>::max(), tail});
    // Must follow ReadStructure to copy the current GpsEnabled; the record length is computed from
    // GpsDataPresent.
    system_.SetSystemValue(kOrvOptionsNode, "GpsDataPresent",
                           system_.SystemAs<std::uint8_t>(kOrvSetupNode, "GpsEnabled", 0));
    return true;
}

bool COrvSystemConverter::BuildConf(OrvConfRecord& out) {
    BuildStructure(system_, out.bytes, OrvConfFields(), kOrvConfNode,
                   Gates{std::numeric_limits<std::uint8_t>::max(), true});
    conf_ = out;
    return true;
}

bool COrvSystemConverter::BuildOper(const OrvConfRecord& conf,
                                    std::vector<std::uint8_t>& out) const {
    out.assign(kOrvOperSize, 0);
    BuildStructure(system_, out, OrvOperFields(), kOrvOperNode,
                   Gates{conf.SoftwareVersion(), true});
    return true;
}

bool COrvSystemConverter::BuildUser(const OrvConfRecord& conf,
                                    std::vector<std::uint8_t>& out) const {
    // BuildStructure writes at fixed offsets and cannot grow the buffer, so it is sized first.
    out.assign(kOrvUserSize, 0);
    const auto userType = system_.SystemAs<std::uint8_t>(kOrvSetupNode, "ConfigType", 0);
    BuildStructure(system_, out, OrvUserFields(), kOrvSetupNode,
                   Gates{std::numeric_limits<std::uint8_t>::max(), UserTailBuilt(conf, userType)});
    return true;
}

}  // namespace tarvik
