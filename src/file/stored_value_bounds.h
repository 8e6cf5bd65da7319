#pragma once
// Stored values no measurement can hold: a depth below the surface or deeper than any river, a
// speed no water reaches, a number that is not finite. A damaged file whose streams carry no
// checksums shows its damage through such values; they are refused (made missing) before they
// reach the discharge, and each is reported with its station.
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

class COrvProcessedData;

struct RefusedValue {
    std::optional<int> station;  // index in station order; none for a profile of no station
    double location = 0.0;       // the station's location, m
    int profile = 0;             // profile row
    std::string field;           // field name
    double value = 0.0;
    bool operator==(const RefusedValue&) const = default;
};

// The physical bounds of a field's stored values (metric units); none for fields without.
struct ValueBounds {
    double lowest;
    double highest;
};
std::optional<ValueBounds> PhysicalBounds(const std::string& field);

// Makes every valid value of the raw profile rows and raw cells outside its field's bounds (or
// not finite) missing, and lists them in table order.
std::vector<RefusedValue> RefuseImpossibleValues(COrvProcessedData& data);

// One line for the user: "Station 2 at 5.00 m, profile 40: BtDepth 2.1e+154 cannot be; it is
// left out."
std::string DescribeRefusedValue(const RefusedValue& refused);

}  // namespace tarvik
