#include "components/variant.h"

#include <cmath>

#include "components/text_format.h"

namespace tarvik {
namespace {

// Merges several lambdas into one callable for std::visit. An exact parameter type wins over a
// generic (auto) lambda, so the special cases below take precedence and the generic one handles
// the remaining numbers.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Casting a NaN or an out-of-range double to an integer is undefined, so those are settled before
// the cast. The bounds sit just inside the 64-bit limits (about 9.223e18); values beyond them
// saturate. Otherwise the fraction is dropped: -2.7 gives -2.
std::int64_t Truncate(double d) {
    if (std::isnan(d))
        return 0;
    if (d >= 9.2e18)
        return INT64_MAX;
    if (d <= -9.2e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

template <class T>
std::optional<Variant> IntegerFromText(std::string_view text) {
    const auto d = ParseNumber(text);
    // Whole numbers pass however they are written: "12.0" gives 12, while "12.5" is refused rather
    // than truncated.
    if (!d || *d != std::trunc(*d))
        return std::nullopt;
    // Checked before the cast, which would be undefined outside T. Unlike As, this refuses instead
    // of saturating: "300" as UInt8 gives nullopt. The limits of the types used here, 32 bits at
    // most, are exact in a double.
    if (*d < static_cast<double>(std::numeric_limits<T>::min()) ||
        *d > static_cast<double>(std::numeric_limits<T>::max())) {
        return std::nullopt;
    }
    return Variant(static_cast<T>(*d));
}

}  // namespace

VarType Variant::Type() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return VarType::Empty; },
                          [](NullValue) { return VarType::Null; },
                          [](std::int8_t) { return VarType::Int8; },
                          [](std::uint8_t) { return VarType::UInt8; },
                          [](std::int16_t) { return VarType::Int16; },
                          [](std::uint16_t) { return VarType::UInt16; },
                          [](std::int32_t) { return VarType::Int32; },
                          [](std::uint32_t) { return VarType::UInt32; },
                          [](double) { return VarType::Double; },
                          [](bool) { return VarType::Bool; },
                          [](AutomationDate) { return VarType::Date; },
                          [](const std::string&) { return VarType::Text; },
                      },
                      v_);
}

double Variant::ToDouble() const {
    // The bool case must stay separate: the generic cast would turn true into 1 instead of -1.
    return std::visit(Overloaded{
                          [](std::monostate) { return 0.0; },
                          [](NullValue) { return 0.0; },
                          [](bool b) { return b ? -1.0 : 0.0; },
                          [](AutomationDate d) { return d.days; },
                          [](const std::string& s) { return NumberOrZero(s); },
                          [](auto n) { return static_cast<double>(n); },
                      },
                      v_);
}

std::int64_t Variant::ToInt64() const {
    // std::visit needs the same return type from each lambda, hence the explicit one where a plain
    // 0 would deduce int.
    return std::visit(Overloaded{
                          [](std::monostate) -> std::int64_t { return 0; },
                          [](NullValue) -> std::int64_t { return 0; },
                          [](bool b) -> std::int64_t { return b ? -1 : 0; },
                          [](double d) { return Truncate(d); },
                          [](AutomationDate d) { return Truncate(d.days); },
                          [](const std::string& s) { return Truncate(NumberOrZero(s)); },
                          [](auto n) { return static_cast<std::int64_t>(n); },
                      },
                      v_);
}

std::int32_t Variant::ToInt32() const {
    // As clamps the 64-bit result, so a double of 3e9 gives 2147483647.
    return As<std::int32_t>();
}

bool Variant::ToBool() const {
    // The words are tested before the number, because "True" is no number and would read as 0.
    // Only these three spellings of each count.
    if (const auto* s = std::get_if<std::string>(&v_)) {
        if (*s == "True" || *s == "true" || *s == "TRUE")
            return true;
        if (*s == "False" || *s == "false" || *s == "FALSE")
            return false;
        return NumberOrZero(*s) != 0.0;
    }
    // Goes through the double, not the integer, so 0.5 is true although ToInt64 makes it 0.
    return ToDouble() != 0.0;
}

std::string Variant::ToText() const {
    // Empty and null both give an empty text, so the type has to be kept beside the text to tell
    // them apart when reading back.
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](NullValue) { return std::string(); },
                          [](bool b) { return std::string(b ? "-1" : "0"); },
                          [](double d) { return FormatDoubleExact(d); },
                          [](AutomationDate d) { return FormatDoubleExact(d.days); },
                          [](const std::string& s) { return s; },
                          [](std::int8_t n) { return std::to_string(static_cast<int>(n)); },
                          [](std::uint8_t n) { return std::to_string(static_cast<unsigned>(n)); },
                          [](auto n) { return std::to_string(n); },
                      },
                      v_);
}

std::optional<Variant> Variant::FromText(VarType type, std::string_view text) {
    switch (type) {
        case VarType::Empty:
            return Variant();
        case VarType::Null:
            return Variant(NullValue{});
        case VarType::Text:
            return Variant(std::string(text));
        case VarType::Int8:
            return IntegerFromText<std::int8_t>(text);
        case VarType::UInt8:
            return IntegerFromText<std::uint8_t>(text);
        case VarType::Int16:
            return IntegerFromText<std::int16_t>(text);
        case VarType::UInt16:
            return IntegerFromText<std::uint16_t>(text);
        case VarType::Int32:
            return IntegerFromText<std::int32_t>(text);
        case VarType::UInt32:
            return IntegerFromText<std::uint32_t>(text);
        case VarType::Double: {
            if (text == "nan")
                return Variant(std::nan(""));
            if (text == "inf")
                return Variant(HUGE_VAL);
            if (text == "-inf")
                return Variant(-HUGE_VAL);
            const auto d = ParseNumber(text);
            if (!d)
                return std::nullopt;
            return Variant(*d);
        }
        case VarType::Date: {
            // A date has no infinite or undefined value; such a text is a damaged file.
            const auto d = ParseNumber(text);
            if (!d || !std::isfinite(*d))
                return std::nullopt;
            return Variant(AutomationDate{*d});
        }
        case VarType::Bool: {
            if (text == "True" || text == "true" || text == "TRUE")
                return Variant(true);
            if (text == "False" || text == "false" || text == "FALSE")
                return Variant(false);
            const auto d = ParseNumber(text);
            if (!d)
                return std::nullopt;
            return Variant(*d != 0.0);
        }
    }
    return std::nullopt;
}

}  // namespace tarvik
