#pragma once
// Settings trees as JSON for the command-line tool.
#include <nlohmann/json.hpp>
#include <string>

#include "components/collection.h"

namespace tarvik::cli {

// The JSON text to print: always valid UTF-8. Texts read from files are UTF-8 already; a byte
// that still is not (a path given on the command line) prints as U+FFFD.
std::string JsonText(const nlohmann::ordered_json& json, int indent = -1);

// The value as JSON: numbers, booleans and texts as themselves, empty as null.
nlohmann::ordered_json ValueJson(const Variant& value);

// Name of a value type ("UInt8", "Double", "Text", ...).
const char* TypeName(VarType type);

// An array of items in order: {"name", "type", "value"} or {"name", "items": [...]}; repeated
// and empty names (positional items) stay as they are.
nlohmann::ordered_json TreeJsonTyped(const Collection& tree);

// Nested objects in item order, values only; a repeated name keeps its first value.
nlohmann::ordered_json TreeJsonPlain(const Collection& tree);

}  // namespace tarvik::cli
