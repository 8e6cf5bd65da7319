#pragma once
// The naming rules of compound-file elements.
#include <string>
#include <string_view>

namespace tarvik {

// Throws StorageError(InvalidName) for a name compound files cannot hold: empty, not UTF-8,
// longer than kMaxElementNameLength UTF-16 code units, or holding '/', '\', ':', '!' or NUL.
void CheckElementName(std::string_view name);

// Compound files tell names apart without regard to case: equal after upper-casing.
bool SameElementName(std::string_view a, std::string_view b);

// The name upper-cased character by character: equal keys for names SameElementName() matches.
std::string ElementNameKey(std::string_view name);

}  // namespace tarvik
