// Arbitrary bytes as the three configuration structures: reading must never read past the
// buffer, and "CONF" and "OPER" (with the lag fields enabled) must build back byte for byte,
// except for what a text field holds after its first zero byte (a text ends there).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "instrument/orv_system_converter.h"

namespace {

std::vector<std::uint8_t> Expected(const std::uint8_t* data, std::size_t size,
                                   std::span<const tarvik::OrvField> fields) {
    std::vector<std::uint8_t> v(data, data + size);
    for (const tarvik::OrvField& f : fields) {
        if (f.wire != tarvik::OrvWire::Chars)
            continue;
        const auto begin = v.begin() + f.offset;
        const auto end = begin + f.count;
        std::fill(std::find(begin, end, 0), end, std::uint8_t{0});
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik;
    const std::span<const std::uint8_t> bytes(data, size);
    COrvSystem system;
    COrvSystemConverter converter(system);

    const bool conf = converter.ReadConf(bytes);
    if (conf != (size >= kOrvConfSize))
        std::abort();
    OrvConfRecord record;
    converter.BuildConf(record);
    if (conf) {
        const auto expected = Expected(data, kOrvConfSize, OrvConfFields());
        if (!std::equal(record.bytes.begin(), record.bytes.end(), expected.begin()))
            std::abort();
    }

    OrvConfRecord lagFirmware;
    lagFirmware.bytes[kOrvConfSoftwareVersionOffset] = kOrvActualLagFirmware;
    if (converter.ReadOper(bytes, lagFirmware)) {
        std::vector<std::uint8_t> out;
        converter.BuildOper(lagFirmware, out);
        if (out != Expected(data, kOrvOperSize, OrvOperFields()))
            std::abort();
    }

    if (converter.ReadUser(bytes, record)) {
        std::vector<std::uint8_t> out;
        converter.BuildUser(record, out);
        if (out.size() != kOrvUserSize)
            std::abort();
    }
    (void)system.TransformationMatrix();
    (void)system.RangeText();
    return 0;
}
