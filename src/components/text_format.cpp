#include "components/text_format.h"

#include <locale.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace tarvik {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Length of the longest prefix of s that is a number in "." notation; 0 when none.
std::size_t NumberPrefix(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers while
    // "." and "+" are not.
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is scanned with its own index and accepted only if it has digits: "2e+"
        // yields length 1, "2e+5" length 4.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        std::size_t exp_digits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j, ++exp_digits;
        if (exp_digits > 0)
            i = j;
    }
    return i;
}

double FromChars(std::string_view s) {
    // from_chars does not accept a leading plus, though NumberPrefix() does.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0.0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves v untouched on overflow or underflow: give what strtod would.
        const bool neg = !s.empty() && s.front() == '-';
        const auto e = s.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && s.substr(e + 1).find('-') == 0;
        return tiny ? (neg ? -0.0 : 0.0) : (neg ? -HUGE_VAL : HUGE_VAL);
    }
    return v;
}

// snprintf in the "C" locale whatever the process locale is.
class CLocale {
  public:
    CLocale() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        // uselocale() changes the calling thread only and returns the previous locale for the
        // destructor. If newlocale() failed, the thread's locale stays as it was.
        if (c_ != static_cast<locale_t>(nullptr))
            old_ = uselocale(c_);
    }
    ~CLocale() {
        if (c_ != static_cast<locale_t>(nullptr)) {
            // The old locale goes back first, because a locale still in use must not be freed.
            uselocale(old_);
            freelocale(c_);
        }
    }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

  private:
    locale_t c_;
    locale_t old_ = static_cast<locale_t>(nullptr);
};

template <class T>
void AppendPrintf(std::string& out, const std::string& conversion, T value) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, conversion.c_str(), value);
    if (n < 0)
        throw std::invalid_argument("format error");
    // snprintf returns the length without the terminator, so 127 characters still fit and 128 take
    // the second pass below.
    if (static_cast<std::size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<std::size_t>(n));
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), conversion.c_str(), value);
    out.append(big.data(), static_cast<std::size_t>(n));
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
    const std::string_view s = Trim(text);
    const std::size_t n = NumberPrefix(s);
    if (n == 0 || n != s.size())
        return std::nullopt;
    const double v = FromChars(s);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

double NumberOrZero(std::string_view text) {
    return ParseNumber(text).value_or(0.0);
}

std::vector<std::string> SplitTokens(std::string_view line, std::string_view separators) {
    std::vector<std::string> tokens;
    std::string current;
    for (char c : line) {
        // Separators in a row produce no empty tokens: "a,,b" split at "," gives "a" and "b".
        if (separators.find(c) != std::string_view::npos) {
            if (!current.empty())
                tokens.push_back(std::move(current));
            // A moved-from string has unspecified content, so it must be cleared before it is
            // filled again.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        tokens.push_back(std::move(current));
    return tokens;
}

// Unlike ParseNumber(), this ignores what follows the number: "12.5 mm" gives 12.5, and text that
// starts with no number gives 0.
double LeadingNumber(std::string_view text) {
    std::string_view s = text;
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    const std::size_t n = NumberPrefix(s);
    return n == 0 ? 0.0 : FromChars(s.substr(0, n));
}

std::optional<double> LeadingFiniteNumber(std::string_view text) {
    const double v = LeadingNumber(text);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string FormatDoubleExact(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so 0.1 gives "0.1". That always fits the buffer. No terminator is written, hence the length
    // taken from res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::optional<std::string> TryFormat(std::string_view format, const std::vector<FormatArg>& args) {
    CLocale c_locale;
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char ch = format[i];
        if (ch != '%') {
            out.push_back(ch);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion; no "*" and no "%n".
        std::size_t j = i + 1;
        while (j < format.size() &&
               std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            ++j;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            ++j;
        if (j < format.size() && format[j] == '.') {
            ++j;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
                ++j;
        }
        const std::size_t length_start = j;
        while (j < format.size() &&
               std::string_view("hlLqjzt").find(format[j]) != std::string_view::npos)
            ++j;
        if (j >= format.size())
            return std::nullopt;
        const char conv = format[j];
        // Rebuild the conversion without length modifiers; we pass 64-bit values with our own.
        const std::string flags_width(format.substr(i, length_start - i));
        ++j;
        if (next >= args.size())
            return std::nullopt;
        const FormatArg& arg = args[next++];
        switch (conv) {
            case 'd':
            case 'i':
                if (arg.kind() == FormatArg::Kind::Double || arg.kind() == FormatArg::Kind::Text)
                    return std::nullopt;
                AppendPrintf(out, flags_width + "ll" + conv, static_cast<long long>(arg.AsInt()));
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                if (arg.kind() == FormatArg::Kind::Double || arg.kind() == FormatArg::Kind::Text)
                    return std::nullopt;
                AppendPrintf(out, flags_width + "ll" + conv,
                             static_cast<unsigned long long>(arg.AsUInt()));
                break;
            case 'c':
                if (arg.kind() == FormatArg::Kind::Double || arg.kind() == FormatArg::Kind::Text)
                    return std::nullopt;
                AppendPrintf(out, flags_width + conv, static_cast<int>(arg.AsInt()));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G': {
                double v = 0.0;
                if (arg.kind() == FormatArg::Kind::Double) {
                    v = arg.AsDouble();
                } else if (arg.kind() == FormatArg::Kind::Int) {
                    v = static_cast<double>(arg.AsInt());
                } else if (arg.kind() == FormatArg::Kind::UInt) {
                    v = static_cast<double>(arg.AsUInt());
                } else {
                    return std::nullopt;
                }
                std::string number;
                AppendPrintf(number, flags_width + conv, v);
                // A negative value that rounds to zero is written as zero: "-0.00" tells a
                // reader nothing but looks like a fault.
                if (std::signbit(v) && std::isfinite(v) &&
                    number.find_first_of("123456789") == std::string::npos) {
                    number.clear();
                    AppendPrintf(number, flags_width + conv, 0.0);
                }
                out += number;
                break;
            }
            case 's':
                if (arg.kind() != FormatArg::Kind::Text)
                    return std::nullopt;
                AppendPrintf(out, flags_width + conv, arg.AsText().c_str());
                break;
            default:
                return std::nullopt;
        }
        i = j;
    }
    if (next != args.size())
        return std::nullopt;
    return out;
}

std::string FormatV(std::string_view format, const std::vector<FormatArg>& args) {
    auto s = TryFormat(format, args);
    if (!s)
        throw std::invalid_argument("format and arguments disagree: " + std::string(format));
    return *s;
}

}  // namespace tarvik
