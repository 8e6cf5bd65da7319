#pragma once
// Value ranges of columns for automatic axis scaling, and the nice step rule.
#include <string_view>
#include <vector>

#include "fields/column_table.h"

namespace tarvik {

struct ColumnRange {
    double minimum = 0.0;
    double maximum = 1.0;
    double step = 1.0;
};

// 1, 2 or 5 times a power of ten, for a range in about three parts. A range of zero (or one
// that is not a finite number) gives 1, so that a caller stepping an axis always advances.
double NiceStep(double range);

// Range over the first min(NumColumns, maxColumns) columns of the field in the table;
// false (range 0, 1, 1) when the table has no such field.
bool GetColumnRange(const CColumnTable& table, std::string_view field, int maxColumns,
                    ColumnRange& range);

// Range of a field over several tables (the station cell tables): smallest minimum and
// largest maximum, equal ends widened, a positive minimum lowered to 0; 0 to 1 when no table
// holds a valid value.
ColumnRange GetRangeOverTables(const std::vector<const CColumnTable*>& tables,
                               std::string_view field, int maxColumns);

}  // namespace tarvik
