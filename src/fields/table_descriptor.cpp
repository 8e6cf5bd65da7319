/*
 * Turns a field table into descriptor bytes and reads such bytes back. Building sizes a
 * zero-filled buffer up front, writes each record at fixed offsets while summing the row size, and
 * fills the head last, when the sum is known. Parsing walks the same offsets and gives up at the
 * first disagreement. The offsets are literals in both halves, so a layout change has to be made
 * in both.
 */
#include "fields/table_descriptor.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

namespace {

void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Copies at most size-1 characters; the rest of the field stays zero.
void PutText(std::uint8_t* p, std::size_t size, const std::string& text) {
    // Stopping at size-1 in a buffer that BuildTableDescriptor zero-filled leaves the terminator
    // GetText needs; a 20-byte name keeps 19 characters.
    std::memcpy(p, text.data(), std::min(text.size(), size - 1));
}

std::optional<std::string> GetText(const std::uint8_t* p, std::size_t size) {
    const auto* end = std::find(p, p + size, std::uint8_t{0});
    if (end == p + size)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
}

}  // namespace

std::vector<std::uint8_t> BuildTableDescriptor(const CFieldTable& table) {
    const auto fields = static_cast<std::size_t>(table.Count());
    std::vector<std::uint8_t> out(kDescriptorHeadSize + kDescriptorFieldSize * fields, 0);
    std::uint32_t rowSize = 0;
    for (std::size_t i = 0; i < fields; ++i) {
        const CField& f = table.At(static_cast<int>(i));
        const auto& s = *f.Settings();
        const auto precision = s.Read<std::int32_t>("Precision", 1);
        const auto columns = s.Read<std::int32_t>("NumColumns", 1);
        rowSize += static_cast<std::uint32_t>(columns) * 8;
        std::uint8_t* r = out.data() + kDescriptorHeadSize + kDescriptorFieldSize * i;
        Put16(r + 0, f.FieldCode());
        PutText(r + 2, 20, f.Name());
        Put16(r + 22, f.UnitCode());
        PutText(r + 24, 12, f.DisplayUnitName());
        const float scale = 1.0f;
        std::uint32_t bits = 0;
        // Going through an integer lets the shifts write the low byte first on any machine; 1.0f
        // becomes 00 00 80 3F.
        std::memcpy(&bits, &scale, 4);
        for (int b = 0; b < 4; ++b)
            r[36 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
        r[40] = static_cast<std::uint8_t>(precision);
        r[41] = 12;
        r[42] = 8;
        Put16(r + 43, static_cast<std::uint32_t>(columns));
    }
    Put16(out.data(), 1);
    Put16(out.data() + 2, static_cast<std::uint32_t>(fields));
    Put16(out.data() + 4, rowSize);
    return out;
}

std::optional<std::vector<DescriptorField>> ParseTableDescriptor(
    const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < kDescriptorHeadSize || Get16(bytes.data()) != 1)
        return std::nullopt;
    const std::size_t count = Get16(bytes.data() + 2);
    // The exact length is settled before a record is read, so the offsets below stay inside the
    // buffer; two fields need 6 + 2 * 45 = 96 bytes.
    if (bytes.size() != kDescriptorHeadSize + kDescriptorFieldSize * count)
        return std::nullopt;
    std::vector<DescriptorField> out;
    std::uint32_t rowSize = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* r = bytes.data() + kDescriptorHeadSize + kDescriptorFieldSize * i;
        DescriptorField f;
        f.fieldCode = Get16(r);
        auto name = GetText(r + 2, 20);
        auto unit = GetText(r + 24, 12);
        // An empty unit is accepted, an empty name is not.
        if (!name || !unit || name->empty())
            return std::nullopt;
        f.name = *name;
        f.unitCode = Get16(r + 22);
        f.displayUnit = *unit;
        f.precision = r[40];
        f.numColumns = Get16(r + 43);
        rowSize += static_cast<std::uint32_t>(f.numColumns) * 8;
        out.push_back(std::move(f));
    }
    // The head holds just the low 16 bits of the row size: 8192 columns make 65536 bytes, stored
    // as 0.
    if ((rowSize & 0xFFFF) != Get16(bytes.data() + 4))
        return std::nullopt;
    return out;
}

}  // namespace tarvik
