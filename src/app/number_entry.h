#pragma once
// Numbers as the panels read and show them: what becomes of a typed text when it is stored (the
// note under an input tells exactly that), and an input's text in the display unit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

enum class NumberKind {
    Decimal,            // a number; text that is not one is stored as 0
    MeasurementNumber,  // a whole number from 0 to 32767; text that is no number is stored as 0
};

// Empty when the text is stored as it stands (an empty text included); otherwise what will
// happen to it, as the panel's note under the input says.
std::string NumberEntryNote(std::string_view text, NumberKind kind);

// The measurement number as typed: 0 for text that is not a number; none for a number with a
// fraction or out of the 16-bit field's range, which the panel refuses to store.
std::optional<std::int16_t> MeasurementNumberFromText(std::string_view text);

// An input's text: with `decimals` fixed decimals, or (decimals < 0) as short as the value
// allows at millimetre (or thousandth of a foot) resolution, so a value converted from metres
// never shows its last binary digits ("20", not "20.000001").
std::string InputText(double value, int decimals);

inline constexpr const char* kNotANumber = "Not a number: it is stored as 0.";
inline constexpr const char* kNotAMeasurementNumber =
    "Not a whole number from 0 to 32767: it is not stored, and the panel asks for another.";

}  // namespace tarvik
