#pragma once
// A VARIANT-like value: the value of a settings item, a command parameter or a result.
// The type numbers are those of the Windows VARIANT, which the settings file stores.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tarvik {

enum class VarType : std::uint16_t {
    Empty = 0,
    Null = 1,
    Int16 = 2,
    Int32 = 3,
    Double = 5,
    Date = 7,
    Text = 8,
    Bool = 11,
    Int8 = 16,
    UInt8 = 17,
    UInt16 = 18,
    UInt32 = 19,
};

// An automation date: days since 1899-12-30, the fraction being the time of day.
struct AutomationDate {
    double days = 0.0;
    bool operator==(const AutomationDate&) const = default;
};

struct NullValue {
    bool operator==(const NullValue&) const = default;
};

class Variant {
  public:
    Variant() = default;
    Variant(NullValue) : v_(NullValue{}) {}
    Variant(std::int8_t v) : v_(v) {}
    Variant(std::uint8_t v) : v_(v) {}
    Variant(std::int16_t v) : v_(v) {}
    Variant(std::uint16_t v) : v_(v) {}
    Variant(std::int32_t v) : v_(v) {}
    Variant(std::uint32_t v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(bool v) : v_(v) {}
    Variant(AutomationDate v) : v_(v) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(std::string_view v) : v_(std::string(v)) {}
    Variant(const char* v) : v_(std::string(v)) {}

    VarType Type() const;
    // Empty or null: the values the settings file does not write.
    bool IsEmpty() const { return v_.index() <= 1; }
    bool IsText() const { return std::holds_alternative<std::string>(v_); }
    bool IsNumeric() const { return !IsEmpty() && !IsText(); }

    // Conversions in the manner of the automation runtime: numbers convert among themselves
    // (integers truncate toward zero and saturate), text converts through the "." number
    // reader (text that is not a number gives 0), booleans are -1 / 0 as numbers.
    double ToDouble() const;
    std::int64_t ToInt64() const;
    std::int32_t ToInt32() const;
    bool ToBool() const;
    // Text form used for display and for the settings file; reads back exactly with FromText.
    std::string ToText() const;

    template <class T>
    T As() const;

    // Builds a value of the given type from its text form; nullopt when the text does not
    // read as that type or the type is not one the settings file carries.
    static std::optional<Variant> FromText(VarType type, std::string_view text);

    bool operator==(const Variant& other) const = default;

  private:
    std::variant<std::monostate, NullValue, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                 std::int32_t, std::uint32_t, double, bool, AutomationDate, std::string>
        v_;
};

template <class T>
T Variant::As() const {
    if constexpr (std::is_same_v<T, std::string>) {
        return ToText();
    } else if constexpr (std::is_same_v<T, bool>) {
        return ToBool();
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
        return static_cast<T>(ToDouble());
    } else if constexpr (std::is_same_v<T, AutomationDate>) {
        return AutomationDate{ToDouble()};
    } else {
        static_assert(std::is_integral_v<T>, "unsupported Variant::As type");
        const std::int64_t v = ToInt64();
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min())) {
            return std::numeric_limits<T>::min();
        }
        if (std::is_unsigned_v<T> || v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            if (v > 0 && static_cast<std::uint64_t>(v) >
                             static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                return std::numeric_limits<T>::max();
            }
        }
        return static_cast<T>(v);
    }
}

}  // namespace tarvik
