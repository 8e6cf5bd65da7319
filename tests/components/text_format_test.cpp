#include "components/text_format.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>

#include "components/variant.h"

namespace tarvik {
namespace {

TEST(NumberReader, ReadsDotDecimalsOnly) {
    EXPECT_EQ(ParseNumber("12.5"), 12.5);
    EXPECT_EQ(ParseNumber("  -0.25e2 "), -25.0);
    EXPECT_EQ(ParseNumber("+3"), 3.0);
    EXPECT_EQ(ParseNumber(".5"), 0.5);
    EXPECT_EQ(ParseNumber("5."), 5.0);
    EXPECT_FALSE(ParseNumber("12,5"));
    EXPECT_FALSE(ParseNumber("abc"));
    EXPECT_FALSE(ParseNumber(""));
    EXPECT_FALSE(ParseNumber("1e"));
    EXPECT_FALSE(ParseNumber("-"));
    EXPECT_FALSE(ParseNumber("1e999"));  // no infinity slips past a range rule
    EXPECT_FALSE(ParseNumber("-1e999"));
    EXPECT_EQ(ParseNumber("1e-999"), 0.0);
    EXPECT_FALSE(LeadingFiniteNumber("1e999 m"));
    EXPECT_EQ(LeadingFiniteNumber("2.5 m"), 2.5);
    EXPECT_EQ(LeadingFiniteNumber("abc"), 0.0);
    EXPECT_EQ(NumberOrZero("Site 1"), 0.0);
    EXPECT_EQ(LeadingNumber("12.5 m"), 12.5);
    EXPECT_EQ(LeadingNumber("1e400"), HUGE_VAL);
    EXPECT_EQ(LeadingNumber("x1"), 0.0);
}

TEST(NumberReader, DoublesRoundTripExactly) {
    const double values[] = {
        0.1,     1.0 / 3.0,         271.25, -12.34, 1e-300, 4.9e-324, 1.7976931348623157e308,
        3.28084, 0.3047999902464003};
    for (double v : values) {
        EXPECT_EQ(ParseNumber(FormatDoubleExact(v)), v) << FormatDoubleExact(v);
    }
}

TEST(Format, PrintfLayoutsAsTheyStand) {
    EXPECT_EQ(Format("%5.2f", 3.14159), " 3.14");
    EXPECT_EQ(Format("%02d/%02d/%4d %02d:%02d:%02d", 2, 7, 2007, 9, 5, 0), "02/07/2007 09:05:00");
    EXPECT_EQ(Format("Date %d/%02d/%02d\rTime %d:%02d:%02d", 2007, 7, 2, 9, 5, 0),
              "Date 2007/07/02\rTime 9:05:00");
    EXPECT_EQ(Format("Failed to open %s!", std::string("/x/QuickStart.pdf")),
              "Failed to open /x/QuickStart.pdf!");
    EXPECT_EQ(Format("%-8s|%8.3f|%%", "ab", -1.0), "ab      |  -1.000|%");
    EXPECT_EQ(Format("%5.1f", 2), "  2.0");  // an integer widens into a float conversion
    EXPECT_EQ(Format("%u %x", 4000000000u, 255), "4000000000 ff");
    EXPECT_EQ(Format("%ld", 7L), "7");  // length modifiers are accepted
}

TEST(Format, ANegativeValueRoundingToZeroHasNoMinusSign) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    for (const Case& c : {Case{"%.2f", -0.004, "0.00"}, Case{"%.2f", -0.0, "0.00"},
                          Case{"%.2f", -0.005001, "-0.01"}, Case{"%.1f", -0.04, "0.0"},
                          Case{"%.0f", -0.4, "0"}, Case{"%6.2f", -0.001, "  0.00"},
                          Case{"%-6.2f|", -0.001, "0.00  |"}, Case{"%+.2f", -0.001, "+0.00"},
                          Case{"%.3f", -0.0004, "0.000"}, Case{"%.2f", -10.001, "-10.00"},
                          Case{"%.2e", -0.0, "0.00e+00"}, Case{"%.2e", -1e-300, "-1.00e-300"},
                          Case{"%g", -0.0, "0"}, Case{"%.2f", 0.004, "0.00"}}) {
        EXPECT_EQ(Format(c.format, c.value), c.text) << c.format << " of " << c.value;
    }
    // Not numbers stay as they are.
    EXPECT_EQ(Format("%.2f", -HUGE_VAL), "-inf");
    EXPECT_EQ(Format("%.2f", -std::nan("")), "-nan");
}

TEST(Format, MismatchesAreRefused) {
    // Arguments carry their type, so a conversion that does not fit, or one argument too few or
    // too many, gives an empty result; Format throws in that case.
    EXPECT_FALSE(TryFormat("%d", {FormatArg(1.5)}));
    EXPECT_FALSE(TryFormat("%s", {FormatArg(1)}));
    EXPECT_FALSE(TryFormat("%f", {FormatArg("x")}));
    EXPECT_FALSE(TryFormat("%d %d", {FormatArg(1)}));
    EXPECT_FALSE(TryFormat("%d", {FormatArg(1), FormatArg(2)}));
    EXPECT_FALSE(TryFormat("%n", {FormatArg(1)}));
    // Refused although the count would fit: a width taken from the arguments is not supported.
    EXPECT_FALSE(TryFormat("%*d", {FormatArg(1), FormatArg(2)}));
    EXPECT_THROW(Format("%d"), std::invalid_argument);
}

TEST(Format, IgnoresTheProcessLocale) {
    // A comma-decimal locale, when the machine has one; the C locale result must not change.
    const char* names[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that old points to.
    const std::string saved = old ? old : "C";
    bool switched = false;
    for (const char* n : names) {
        if (setlocale(LC_NUMERIC, n) != nullptr) {
            switched = true;
            break;
        }
    }
    EXPECT_EQ(Format("%5.2f", 2.5), " 2.50");
    EXPECT_EQ(Variant(2.5).ToText(), "2.5");
    EXPECT_EQ(ParseNumber("2.5"), 2.5);
    // The locale belongs to the whole process, so a comma locale left in force would reach later
    // tests.
    setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no comma-decimal locale installed";
}

TEST(Variant, ConversionsBetweenTypes) {
    EXPECT_EQ(Variant("12.75").ToDouble(), 12.75);
    EXPECT_EQ(Variant("not a number").ToInt32(), 0);
    EXPECT_EQ(Variant(-2.9).ToInt32(), -2);  // toward zero
    // Out-of-range numbers are clamped to the limits of the target type; plain wrapping would turn
    // 300 into 44 and -5 into 65531.
    EXPECT_EQ(Variant(300).As<std::uint8_t>(), 255);
    EXPECT_EQ(Variant(-5).As<std::uint16_t>(), 0);
    EXPECT_EQ(Variant(true).ToInt32(), -1);
    EXPECT_TRUE(Variant("True").ToBool());
    EXPECT_FALSE(Variant("0").ToBool());
    EXPECT_EQ(Variant(std::uint8_t{200}).ToText(), "200");
    EXPECT_EQ(Variant(std::int8_t{-3}).ToText(), "-3");
    EXPECT_EQ(Variant().Type(), VarType::Empty);
    EXPECT_TRUE(Variant(NullValue{}).IsEmpty());
    EXPECT_FALSE(Variant("").IsEmpty());  // an empty text is a value
}

}  // namespace
}  // namespace tarvik
