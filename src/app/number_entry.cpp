#include "app/number_entry.h"

#include <cmath>

#include "components/text_format.h"

namespace tarvik {

std::optional<std::int16_t> MeasurementNumberFromText(std::string_view text) {
    const std::optional<double> v = ParseNumber(text);
    if (!v)
        return std::int16_t{0};
    if (*v != std::trunc(*v) || *v < 0.0 || *v > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(*v);
}

std::string NumberEntryNote(std::string_view text, NumberKind kind) {
    if (text.find_first_not_of(" \t") == std::string_view::npos)
        return {};
    if (!ParseNumber(text))
        return kNotANumber;
    if (kind == NumberKind::MeasurementNumber && !MeasurementNumberFromText(text))
        return kNotAMeasurementNumber;
    return {};
}

std::string InputText(double value, int decimals) {
    if (decimals >= 0) {
        std::string s = Format("%." + std::to_string(decimals) + "f", value);
        if (s.find_first_not_of("-0.") == std::string::npos && s.front() == '-')
            s.erase(0, 1);  // no "-0.00"
        return s;
    }
    std::string s = Format("%.3f", value);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s;
}

}  // namespace tarvik
