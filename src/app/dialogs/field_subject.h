#pragma once
// The field a graph's dialog is about, found from the dialog context, and what the field
// dialogs share: the unit names a field may be shown in and the table its automatic scale
// spans.
#include <string>
#include <vector>

#include "app/field_scale.h"

namespace tarvik {

class CField;
class UnitCatalogue;
struct DialogContext;

// The field of the context's table and index, or none.
CField* SubjectField(const DialogContext& context);
CField* FieldAt(const DialogContext& context, int table, int index);

// The field's metric and English unit names, its display unit's where it has neither.
std::vector<std::string> FieldUnitNames(const UnitCatalogue& units, const CField& field);

// The values a field's automatic scale spans: the opening graph's, or without one the cell
// tables for a cell field, the station table for a column it has, else the sample table.
ScaleTable SubjectScaleTable(const DialogContext& context, int table, const CField& field);

}  // namespace tarvik
