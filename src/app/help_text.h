#pragma once
// The context help pages are written once for both unit systems.
#include <string>
#include <string_view>

namespace tarvik {

// Every "{metric text|English text}" of the page becomes the text of the unit system in use;
// a brace without a bar, or without its closing brace, stays as written.
std::string InUnitSystem(std::string_view page, bool metric);

}  // namespace tarvik
