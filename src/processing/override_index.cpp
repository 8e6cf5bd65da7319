#include "processing/override_index.h"

#include <algorithm>
#include <charconv>

#include "components/collection_nodes.h"
#include "components/text_format.h"
#include "fields/column_table.h"

namespace tarvik {

std::optional<int> ParseProfileRow(std::string_view name) {
    int v = 0;
    const auto* end = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(name.data(), end, v);
    // from_chars stops at the first character that is no digit, so the ptr test turns "12a" away,
    // while "007" still reads as row 7.
    if (ec != std::errc() || ptr != end || name.empty() || v < 0)
        return std::nullopt;
    return v;
}

void OverrideIndex::Index(FieldRows& field, int row, int position) {
    const auto r = static_cast<std::size_t>(row);
    // The gap is filled with -1: row 5 put into an empty vector makes six entries, the first five
    // of them absent.
    if (r >= field.position.size())
        field.position.resize(r + 1, -1);
    field.position[r] = position;
}

void OverrideIndex::Rebuild(const CollectionPtr& entry) {
    data_ = nullptr;
    fields_.clear();
    if (!entry)
        return;
    data_ = ChildNode(entry, "SampleData");
    if (!data_)
        return;
    for (const auto& node : data_->Items()) {
        // A plain item gets an entry with a null node too, so that fields_[i] stays the partner of
        // item i of data_.
        FieldRows field{node.node, {}};
        if (field.node) {
            const auto& items = field.node->Items();
            for (std::size_t p = 0; p < items.size(); ++p) {
                if (items[p].node)
                    continue;
                if (const auto row = ParseProfileRow(items[p].name))
                    Index(field, *row, static_cast<int>(p));
            }
        }
        fields_.push_back(std::move(field));
    }
}

void OverrideIndex::Apply(CColumnTable& table, int first, int count) const {
    if (count <= 0 || first < 0)
        return;
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        const FieldRows& field = fields_[f];
        if (!field.node || field.position.empty())
            continue;
        DoubleArray* column = table.Column(data_->Items()[f].name, 0);
        if (!column)
            continue;
        const auto& items = field.node->Items();
        const auto begin = static_cast<std::size_t>(first);
        const auto end = std::min(
            {field.position.size(), begin + static_cast<std::size_t>(count), column->Count()});
        for (std::size_t r = begin; r < end; ++r) {
            const int p = field.position[r];
            if (p >= 0)
                column->Set(r, items[static_cast<std::size_t>(p)].value.ToDouble());
        }
    }
}

std::vector<int> OverrideIndex::NonZeroRows(std::string_view field) const {
    std::vector<int> rows;
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        const FieldRows& node = fields_[f];
        if (!node.node || data_->Items()[f].name != field)
            continue;
        const auto& items = node.node->Items();
        for (std::size_t r = 0; r < node.position.size(); ++r) {
            const int p = node.position[r];
            if (p >= 0 && items[static_cast<std::size_t>(p)].value.ToDouble() != 0.0)
                rows.push_back(static_cast<int>(r));
        }
        break;
    }
    return rows;
}

TreeStamp OverrideIndex::Stamp() const {
    std::vector<CollectionPtr> nodes{data_};
    for (const FieldRows& field : fields_)
        nodes.push_back(field.node);
    return TreeStamp::OfNodes(nodes);
}

OverrideIndex::FieldRows& OverrideIndex::FieldOf(const CollectionPtr& entry,
                                                 std::string_view field) {
    // Another entry, or a node put in place of the indexed one: index what is there now.
    if (entry->CreateNode("SampleData") != data_)
        Rebuild(entry);
    const int i = data_->Find(field);
    if (i < 0 || !data_->IsNode(i)) {
        // A new node adds an item to data_, so the index is rebuilt before the field is looked up
        // again below.
        data_->CreateNode(field);
        Rebuild(entry);
    }
    return fields_[static_cast<std::size_t>(data_->Find(field))];
}

void OverrideIndex::Set(const CollectionPtr& entry, std::string_view field, int row, double value) {
    if (!entry || row < 0)
        return;
    FieldRows& rows = FieldOf(entry, field);
    const auto r = static_cast<std::size_t>(row);
    // A row already written keeps its item and only takes a new value, so stored positions stay
    // right and no duplicate appears.
    if (r < rows.position.size() && rows.position[r] >= 0) {
        rows.node->SetItem(rows.position[r], Variant(value));
        return;
    }
    // A row not yet written goes at the end: no search through the rows already there.
    const int position = rows.node->Count();
    rows.node->InsertItem(position, Format("%d", row), Variant(value));
    Index(rows, row, position);
}

}  // namespace tarvik
