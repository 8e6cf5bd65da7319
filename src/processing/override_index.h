#pragma once
// Where each profile row's user overrides sit in the current journal entry, so that applying
// the overrides of a few rows, or writing one more, costs the same at any measurement length.
// The index points into the journal's "SampleData" node; it is rebuilt whenever that node is
// changed other than through Set.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/collection.h"

namespace tarvik {

class CColumnTable;

// The profile row an override item names ("%d", not negative); nullopt for any other name.
std::optional<int> ParseProfileRow(std::string_view name);

class OverrideIndex {
  public:
    // Indexes the entry's "SampleData" node (none: nothing to apply).
    void Rebuild(const CollectionPtr& entry);
    // Writes the value of the rows [first, first + count) into the table's columns of the
    // same names, field by field in the journal's order, later items winning.
    void Apply(CColumnTable& table, int first, int count) const;
    // The rows of a field whose value is not 0, ascending.
    std::vector<int> NonZeroRows(std::string_view field) const;
    // Stores the value of one row in the entry's "SampleData" node and in the index.
    void Set(const CollectionPtr& entry, std::string_view field, int row, double value);
    // The nodes Apply reads (the "SampleData" node and its field nodes, not below): equal
    // stamps, equal overrides. Costs the number of fields, not of rows.
    TreeStamp Stamp() const;

  private:
    struct FieldRows {
        CollectionPtr node;
        std::vector<int> position;  // item position of each row, -1 when absent
    };
    FieldRows& FieldOf(const CollectionPtr& entry, std::string_view field);
    static void Index(FieldRows& field, int row, int position);

    CollectionPtr data_;
    std::vector<FieldRows> fields_;
};

}  // namespace tarvik
