#pragma once
// The core's result values as D-Bus values.
#include <QVariant>

#include "components/variant.h"

namespace tarvik::automation {

// Integers keep their width and sign where D-Bus has the type (an 8-bit signed one widens to
// 16 bits), doubles and automation dates (days) are doubles, text is a string and booleans are
// booleans; an empty or null value is the empty string, so a reply always carries a value.
QVariant ToDBusValue(const Variant& value);

}  // namespace tarvik::automation
