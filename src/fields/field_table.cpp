#include "fields/field_table.h"

#include "components/collection_nodes.h"
#include "components/text_format.h"

namespace tarvik {

int CFieldTable::Add(const FieldDefinition& def) {
    if (Find(def.name))
        return 0;
    auto field =
        std::make_unique<CField>(def.name, def.fieldCode, def.unitCode, def.visible,
                                 units_->Lookup(def.storageUnit), units_->Lookup(def.displayUnit));
    WriteDefaultSettings(*field->Settings(), def);
    for (int i = 0; i < def.numColumns; ++i)
        field->ColumnSettings().push_back(MakeColumnSettings(def, i));
    // The list holds pointers, so a field keeps its address when the vector grows; column tables
    // store that address.
    fields_.push_back(std::move(field));
    return Count();
}

int CFieldTable::AddLoaded(std::string_view name, std::string_view storageUnit,
                           std::string_view displayUnit, const CollectionPtr& saved, int columns) {
    if (Find(name))
        return 0;
    FieldDefinition def;
    def.name = std::string(name);
    // No title is passed in, so the name stands in until saved settings replace it.
    def.title = def.name;
    def.storageUnit = std::string(storageUnit);
    def.displayUnit = std::string(displayUnit);
    def.numColumns = columns;
    auto field =
        std::make_unique<CField>(def.name, def.fieldCode, def.unitCode, def.visible,
                                 units_->Lookup(def.storageUnit), units_->Lookup(def.displayUnit));
    WriteDefaultSettings(*field->Settings(), def);
    for (int i = 0; i < columns; ++i)
        field->ColumnSettings().push_back(MakeColumnSettings(def, i));
    // This has to follow the defaults and column nodes, because ApplyOne reads the current column
    // count and only replaces column nodes that exist.
    if (saved)
        ApplyOne(*field, *saved);
    fields_.push_back(std::move(field));
    return Count();
}

CField* CFieldTable::Find(std::string_view name) {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : fields_[static_cast<std::size_t>(i)].get();
}

const CField* CFieldTable::Find(std::string_view name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : fields_[static_cast<std::size_t>(i)].get();
}

int CFieldTable::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i]->Name() == name)
            return static_cast<int>(i);
    }
    return -1;
}

void CFieldTable::SaveFieldSettings(Collection& node) const {
    for (const auto& f : fields_) {
        auto n = node.CreateNode(f->Name());
        n->SetItem("FieldCode", Variant(static_cast<std::int32_t>(f->FieldCode())));
        n->SetItem("UnitCode", Variant(static_cast<std::int32_t>(f->UnitCode())));
        n->SetItem("IsVisible", Variant(static_cast<std::uint8_t>(f->IsVisible() ? 1 : 0)));
        n->SetItem("DisplayUnitName", Variant(f->DisplayUnitName()));
        // Cloned so that later edits to the field do not alter the saved tree.
        n->SetAt("Settings", f->Settings()->Clone());
        n->SetItem("NumColumns", Variant(static_cast<std::int32_t>(f->NumColumns())));
        auto cols = n->CreateNode("ColumnSettings");
        cols->Reset();
        for (std::size_t i = 0; i < f->ColumnSettings().size(); ++i)
            cols->AddNode(f->ColumnSettings()[i]->Clone(), Format("%d", static_cast<int>(i)));
    }
}

void CFieldTable::ApplyFieldSettings(const Collection& node) {
    for (int i = 0; i < node.Count(); ++i) {
        if (!node.IsNode(i))
            continue;
        CField* field = Find(node.Name(i));
        if (!field)
            continue;
        ApplyOne(*field, *node.At(i));
    }
}

void CFieldTable::ApplyOne(CField& field, const Collection& saved) {
    // Read before the settings are swapped, because NumColumns looks in the node about to be
    // replaced. Writing the count back keeps a field of four columns at four even if the saved
    // node says two.
    const std::int32_t columns = field.NumColumns();
    if (auto settings = ChildNode(saved, "Settings")) {
        field.SetSettings(settings);
        settings->SetItem("NumColumns", Variant(columns));
    }
    // Codes and visibility absent from the saved node fall back to these defaults instead of
    // keeping the field's present values, so a node without IsVisible hides the field.
    field.SetFieldCode(saved.Read<std::uint16_t>("FieldCode", kDefaultFieldCode));
    field.SetUnitCode(saved.Read<std::uint16_t>("UnitCode", 0));
    field.SetVisible(saved.Read<std::int32_t>("IsVisible", 0) != 0);
    const std::string unit = saved.Read<std::string>("DisplayUnitName", "");
    // An empty or unknown unit name leaves the display unit as it is.
    if (!unit.empty()) {
        if (const Unit* u = units_->Find(unit))
            field.SetDisplayUnit(*u);
    }
    if (auto cols = ChildNode(saved, "ColumnSettings")) {
        auto& own = field.ColumnSettings();
        // k counts the nodes taken, while i also passes over plain items. With two saved nodes and
        // four columns, the first two are replaced and the others keep their defaults; surplus
        // nodes are ignored.
        int k = 0;
        for (int i = 0; i < cols->Count() && k < static_cast<int>(own.size()); ++i) {
            if (cols->IsNode(i))
                own[static_cast<std::size_t>(k++)] = cols->At(i);
        }
    }
}

void CFieldTable::SwitchDisplayUnits(bool metric) {
    for (auto& f : fields_) {
        if (const Unit* u = units_->Counterpart(f->StorageUnit(), metric))
            f->ChangeDisplayUnit(*u);
    }
}

}  // namespace tarvik
