/*
 * Runs sample Variants through ToDBusValue and compares the Qt type and the value of each result
 * with a table of expected pairs.
 */
#include "automation/variant_conversion.h"

#include <gtest/gtest.h>

#include <QMetaType>
#include <cstdint>

namespace tarvik::automation {
namespace {

TEST(ToDBusValue, KeepsTheTypeAndTheValue) {
    // A signed 8-bit value widens to Short, so -5 arrives as qint16 -5, since D-Bus has no signed
    // byte type; the unsigned 200 stays a UChar. A date goes out as its plain number, 39265.5, and
    // both the empty and the null Variant become an empty string.
    const struct {
        Variant in;
        QMetaType::Type type;
        QVariant expected;
    } cases[] = {
        {Variant(std::int16_t{1}), QMetaType::Short, QVariant::fromValue(qint16{1})},
        {Variant(std::int8_t{-5}), QMetaType::Short, QVariant::fromValue(qint16{-5})},
        {Variant(std::int32_t{-70000}), QMetaType::Int, QVariant(-70000)},
        {Variant(std::uint8_t{200}), QMetaType::UChar, QVariant::fromValue(uchar{200})},
        {Variant(std::uint16_t{65535}), QMetaType::UShort, QVariant::fromValue(quint16{65535})},
        {Variant(std::uint32_t{4000000000u}), QMetaType::UInt,
         QVariant::fromValue(quint32{4000000000u})},
        {Variant(2.5), QMetaType::Double, QVariant(2.5)},
        {Variant(AutomationDate{39265.5}), QMetaType::Double, QVariant(39265.5)},
        {Variant(true), QMetaType::Bool, QVariant(true)},
        {Variant("Start.htm"), QMetaType::QString, QVariant(QStringLiteral("Start.htm"))},
        {Variant(), QMetaType::QString, QVariant(QString())},
        {Variant(NullValue{}), QMetaType::QString, QVariant(QString())},
    };
    for (const auto& c : cases) {
        const QVariant out = ToDBusValue(c.in);
        // The type is checked on its own because QVariant equality converts between numeric types:
        // an Int 1 would compare equal to a Short 1.
        EXPECT_EQ(c.type, out.metaType().id()) << c.in.ToText();
        EXPECT_EQ(c.expected, out) << c.in.ToText();
    }
}

}  // namespace
}  // namespace tarvik::automation
