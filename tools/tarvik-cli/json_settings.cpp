/*
 * Turns settings trees and their variant values into ordered JSON, and JSON into printable text.
 * The two tree walkers recurse into child nodes and hand the leaves to ValueJson. They differ in
 * what survives: the typed form keeps every item with its stored type, the plain form just the
 * first value under a name.
 */
#include "json_settings.h"

#include <cmath>

namespace tarvik::cli {

std::string JsonText(const nlohmann::ordered_json& json, int indent) {
    // The library's default strict handler would throw on a malformed byte. A negative indent
    // gives one compact line.
    return json.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json ValueJson(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty:
        case VarType::Null:
            return nullptr;
        case VarType::Text:
            return value.ToText();
        case VarType::Bool:
            return value.ToBool();
        case VarType::Double:
        case VarType::Date: {
            const double d = value.ToDouble();
            // JSON has no NaN or infinity, so these become null, as an empty value does. A Date
            // goes out as its plain number.
            if (!std::isfinite(d))
                return nullptr;
            return d;
        }
        // The integer types end here; the widest, UInt32, fits a signed 64-bit number without
        // loss.
        default:
            return value.ToInt64();
    }
}

const char* TypeName(VarType type) {
    switch (type) {
        case VarType::Empty:
            return "Empty";
        case VarType::Null:
            return "Null";
        case VarType::Int16:
            return "Int16";
        case VarType::Int32:
            return "Int32";
        case VarType::Double:
            return "Double";
        case VarType::Date:
            return "Date";
        case VarType::Text:
            return "Text";
        case VarType::Bool:
            return "Bool";
        case VarType::Int8:
            return "Int8";
        case VarType::UInt8:
            return "UInt8";
        case VarType::UInt16:
            return "UInt16";
        case VarType::UInt32:
            return "UInt32";
    }
    return "Unknown";
}

nlohmann::ordered_json TreeJsonTyped(const Collection& tree) {
    auto items = nlohmann::ordered_json::array();
    for (const auto& item : tree.Items()) {
        nlohmann::ordered_json j;
        j["name"] = item.name;
        if (item.node) {
            j["items"] = TreeJsonTyped(*item.node);
        } else {
            j["type"] = TypeName(item.value.Type());
            j["value"] = ValueJson(item.value);
        }
        items.push_back(std::move(j));
    }
    return items;
}

nlohmann::ordered_json TreeJsonPlain(const Collection& tree) {
    auto obj = nlohmann::ordered_json::object();
    for (const auto& item : tree.Items()) {
        // Assigning through operator[] would overwrite, so a later duplicate is skipped first.
        // Unnamed items share the empty key, so just the first of them is kept.
        if (obj.contains(item.name))
            continue;
        obj[item.name] = item.node ? TreeJsonPlain(*item.node) : ValueJson(item.value);
    }
    return obj;
}

}  // namespace tarvik::cli
