#pragma once
// Locale-independent number text and the one checked printf-style formatter. Formats quoted by
// the program's file layouts ("%5.2f", "%02d") are used as they stand; every conversion is
// checked against its argument's type, and "." is the decimal separator whatever the locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tarvik {

// Reads a number with "." as decimal separator: optional blanks, sign, digits, fraction,
// exponent. The whole text (less surrounding blanks) must be the number, and a finite one
// ("1e999" is refused rather than read as infinity).
std::optional<double> ParseNumber(std::string_view text);

// As ParseNumber, but text that is not a number reads as 0.
double NumberOrZero(std::string_view text);

// Reads a leading number and ignores what follows ("12.5 m" gives 12.5); 0 when none.
double LeadingNumber(std::string_view text);
// As LeadingNumber, but nothing when the number does not fit a finite double ("1e999"), so that
// no range rule is passed by an infinity.
std::optional<double> LeadingFiniteNumber(std::string_view text);

// The pieces of a line between separators (any of the given characters); runs of separators
// count as one, and none makes an empty piece.
std::vector<std::string> SplitTokens(std::string_view line, std::string_view separators);

// The shortest text that reads back to exactly the same double.
std::string FormatDoubleExact(double value);

// One argument of Format: an integer, a floating-point number, a character or a text.
class FormatArg {
  public:
    enum class Kind { Int, UInt, Double, Text };

    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) FormatArg(T v) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Int;
            i_ = v;
        } else {
            kind_ = Kind::UInt;
            u_ = v;
        }
    }
    FormatArg(bool v) : kind_(Kind::Int), i_(v ? 1 : 0) {}
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(float v) : kind_(Kind::Double), d_(v) {}
    FormatArg(const char* v) : kind_(Kind::Text), s_(v ? v : "") {}
    FormatArg(const std::string& v) : kind_(Kind::Text), s_(v) {}
    FormatArg(std::string_view v) : kind_(Kind::Text), s_(v) {}

    Kind kind() const { return kind_; }
    std::int64_t AsInt() const { return kind_ == Kind::UInt ? static_cast<std::int64_t>(u_) : i_; }
    std::uint64_t AsUInt() const {
        return kind_ == Kind::Int ? static_cast<std::uint64_t>(i_) : u_;
    }
    double AsDouble() const { return d_; }
    const std::string& AsText() const { return s_; }

  private:
    Kind kind_;
    std::int64_t i_ = 0;
    std::uint64_t u_ = 0;
    double d_ = 0.0;
    std::string s_;
};

// Formats like snprintf in the "C" locale, except that a negative number that rounds to zero
// is written as zero ("0.00", not "-0.00"). Returns nullopt when the format and the arguments
// do not agree (count or kind); a "%s" takes a text, "%d"/"%i"/"%u"/"%x"/"%c" an integer,
// "%f"/"%e"/"%g" a floating-point number (an integer is accepted there and widened).
std::optional<std::string> TryFormat(std::string_view format, const std::vector<FormatArg>& args);

// As TryFormat; a mismatch is a programming error and throws std::invalid_argument.
std::string FormatV(std::string_view format, const std::vector<FormatArg>& args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return FormatV(format, std::vector<FormatArg>{FormatArg(args)...});
}

}  // namespace tarvik
