#include "app/dialogs/field_subject.h"

#include <algorithm>
#include <utility>

#include "app/dialogs/dialog_context.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

CField* FieldAt(const DialogContext& context, int table, int index) {
    if (context.data == nullptr || index < 0)
        return nullptr;
    CFieldTable& fields = table == 1 ? context.data->CellFields() : context.data->ProfileFields();
    return index < fields.Count() ? &fields.At(index) : nullptr;
}

CField* SubjectField(const DialogContext& context) {
    return FieldAt(context, context.table, context.field);
}

std::vector<std::string> FieldUnitNames(const UnitCatalogue& units, const CField& field) {
    std::vector<std::string> out;
    for (bool metric : {true, false}) {
        const Unit* u = units.Counterpart(field.StorageUnit(), metric);
        if (u && !u->Name().empty() && std::find(out.begin(), out.end(), u->Name()) == out.end())
            out.push_back(u->Name());
    }
    if (out.empty() && !field.DisplayUnitName().empty())
        out.push_back(field.DisplayUnitName());
    return out;
}

ScaleTable SubjectScaleTable(const DialogContext& context, int table, const CField& field) {
    if (table == 1)
        return ScaleTable::Cells;
    if (context.graph.kind >= 0 && context.table == table)
        return ScaleTableOfGraphKind(context.graph.kind);
    if (context.data != nullptr &&
        std::as_const(*context.data).StationTable().Find(field.Name()) >= 0)
        return ScaleTable::Stations;
    return ScaleTable::Samples;
}

}  // namespace tarvik
