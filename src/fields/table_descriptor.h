#pragma once
// The byte-level table descriptor handed to the data-table component: a 6-byte head (layout
// version 1, field count, row size) and one 45-byte record per field, little-endian.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fields/field_table.h"

namespace tarvik {

inline constexpr std::size_t kDescriptorHeadSize = 6;
inline constexpr std::size_t kDescriptorFieldSize = 45;

std::vector<std::uint8_t> BuildTableDescriptor(const CFieldTable& table);

// One field record read back from a descriptor.
struct DescriptorField {
    std::uint16_t fieldCode = 0;
    std::string name;
    std::uint16_t unitCode = 0;
    std::string displayUnit;
    int precision = 1;
    int numColumns = 1;
};

// The field records of a descriptor; nullopt when the bytes are not a whole descriptor of
// layout version 1 (short, wrong count, unterminated names, row size not matching).
std::optional<std::vector<DescriptorField>> ParseTableDescriptor(
    const std::vector<std::uint8_t>& bytes);

}  // namespace tarvik
