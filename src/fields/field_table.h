#pragma once
// An ordered list of fields (insertion order is display order) with unique names; the position
// of a field is its 0-based index.
#include <memory>
#include <string_view>
#include <vector>

#include "components/collection.h"
#include "components/units.h"
#include "fields/field.h"

namespace tarvik {

class CFieldTable {
  public:
    explicit CFieldTable(UnitCatalogue& units) : units_(&units) {}

    // Adds a field with default display settings and per-column nodes. Returns the new
    // 1-based count, or 0 when a field of that name exists (nothing is added then).
    int Add(const FieldDefinition& def);
    // Adds a field restored from a file: saved settings node (or none), column count kept.
    // Returns the new count, or 0 for a duplicate.
    int AddLoaded(std::string_view name, std::string_view storageUnit, std::string_view displayUnit,
                  const CollectionPtr& saved, int columns);

    int Count() const { return static_cast<int>(fields_.size()); }
    CField& At(int i) { return *fields_[static_cast<std::size_t>(i)]; }
    const CField& At(int i) const { return *fields_[static_cast<std::size_t>(i)]; }
    // Exact name; nullptr when absent.
    CField* Find(std::string_view name);
    const CField* Find(std::string_view name) const;
    int IndexOf(std::string_view name) const;
    void Clear() { fields_.clear(); }

    // One node per field, by name: "FieldCode", "UnitCode", "IsVisible", "DisplayUnitName",
    // "Settings", "NumColumns", "ColumnSettings".
    void SaveFieldSettings(Collection& node) const;
    // Saved settings onto the fields defined now; unknown names are skipped and the number of
    // columns never changes.
    void ApplyFieldSettings(const Collection& node);
    // Display units of every field: the metric (true) or English counterpart of the storage
    // unit; a unit without a counterpart stays as it is.
    void SwitchDisplayUnits(bool metric);

    UnitCatalogue& Units() { return *units_; }

  private:
    void ApplyOne(CField& field, const Collection& saved);

    UnitCatalogue* units_;
    std::vector<std::unique_ptr<CField>> fields_;
};

}  // namespace tarvik
