/*
 * Converts a core value by switching on its type tag; the C++ type stored in the QVariant decides
 * the D-Bus type sent, hence the casts to exact widths.
 */
#include "automation/variant_conversion.h"

#include <QString>
#include <cstdint>

namespace tarvik::automation {

QVariant ToDBusValue(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty:
        case VarType::Null:
            return QVariant(QString());
        case VarType::Int8:
        case VarType::Int16:
            // D-Bus has no signed byte: an Int8 of -5 goes out as a 16-bit -5, where uchar would
            // make it 251.
            return QVariant::fromValue(static_cast<qint16>(value.ToInt64()));
        case VarType::Int32:
            return QVariant::fromValue(static_cast<qint32>(value.ToInt64()));
        case VarType::UInt8:
            return QVariant::fromValue(static_cast<uchar>(value.ToInt64()));
        case VarType::UInt16:
            return QVariant::fromValue(static_cast<quint16>(value.ToInt64()));
        case VarType::UInt32:
            return QVariant::fromValue(static_cast<quint32>(value.ToInt64()));
        case VarType::Double:
        case VarType::Date:
            return QVariant(value.ToDouble());
        case VarType::Bool:
            return QVariant(value.ToBool());
        case VarType::Text:
            return QVariant(QString::fromStdString(value.ToText()));
    }
    // Reached only by a type tag outside the cases above.
    return QVariant(QString());
}

}  // namespace tarvik::automation
