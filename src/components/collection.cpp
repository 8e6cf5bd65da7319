#include "components/collection.h"

#include <algorithm>

namespace tarvik {
namespace {

// Maps only A to Z, whatever the locale; bytes of multi-byte characters pass through unchanged and
// so must match exactly.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

[[noreturn]] void Fail(ComponentStatus status, const std::string& what) {
    throw ComponentError(status, what);
}

}  // namespace

bool NamesMatch(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// Names may repeat, since AddNode and InsertItem do not look for an existing one. The first match
// wins; later duplicates can be reached only by position.
int Collection::Find(std::string_view name) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (NamesMatch(items_[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

void Collection::CheckPosition(int position) const {
    if (position < 0 || position >= Count()) {
        Fail(ComponentStatus::InvalidArgument,
             "collection position " + std::to_string(position) + " out of range");
    }
}

CollectionPtr Collection::CreateNode(std::string_view name) {
    const int i = Find(name);
    if (i >= 0) {
        Entry& item = items_[static_cast<std::size_t>(i)];
        if (!item.node) {
            // The item stays at its position and only changes kind. Its old value is dropped, so
            // this counts as a rewrite, not an append.
            item.node = Create();
            item.value = Variant();
            Rewritten();
        }
        return item.node;
    }
    items_.push_back(Entry{std::string(name), Variant(), Create()});
    ++revision_;
    return items_.back().node;
}

Variant Collection::GetItemValue(std::string_view name, const Variant& def) const {
    const int i = Find(name);
    // A node item gives def too, unlike Item, which returns the empty value kept beside the node.
    if (i < 0 || items_[static_cast<std::size_t>(i)].node)
        return def;
    return items_[static_cast<std::size_t>(i)].value;
}

Variant Collection::GetItemValue(int position, const Variant& def) const {
    if (position < 0 || position >= Count())
        return def;
    const Entry& item = items_[static_cast<std::size_t>(position)];
    return item.node ? def : item.value;
}

Variant Collection::Item(int position) const {
    CheckPosition(position);
    return items_[static_cast<std::size_t>(position)].value;
}

Variant Collection::Item(std::string_view name) const {
    const int i = Find(name);
    if (i < 0)
        Fail(ComponentStatus::NotFound, "no item \"" + std::string(name) + "\"");
    return items_[static_cast<std::size_t>(i)].value;
}

void Collection::SetItem(std::string_view name, Variant value) {
    // Raised once for both outcomes. From revision 4 with rewritten 2, a new name ends at 5 and 2,
    // a replaced one at 5 and 5.
    ++revision_;
    const int i = Find(name);
    if (i < 0) {
        items_.push_back(Entry{std::string(name), std::move(value), nullptr});
        return;
    }
    rewritten_ = revision_;
    Entry& item = items_[static_cast<std::size_t>(i)];
    item.node.reset();
    item.value = std::move(value);
}

void Collection::SetItem(int position, Variant value) {
    CheckPosition(position);
    Rewritten();
    Entry& item = items_[static_cast<std::size_t>(position)];
    item.node.reset();
    item.value = std::move(value);
}

std::string Collection::Name(int position) const {
    CheckPosition(position);
    return items_[static_cast<std::size_t>(position)].name;
}

bool Collection::IsNode(std::string_view name) const {
    const int i = Find(name);
    return i >= 0 && items_[static_cast<std::size_t>(i)].node != nullptr;
}

bool Collection::IsNode(int position) const {
    return position >= 0 && position < Count() &&
           items_[static_cast<std::size_t>(position)].node != nullptr;
}

// Hands out the shared node itself, even from a const collection. Edits made through it raise that
// node's revision, not this one's.
CollectionPtr Collection::At(int position) const {
    CheckPosition(position);
    const Entry& item = items_[static_cast<std::size_t>(position)];
    if (!item.node) {
        Fail(ComponentStatus::InvalidArgument,
             "item " + std::to_string(position) + " is not a node");
    }
    return item.node;
}

CollectionPtr Collection::At(std::string_view name) const {
    const int i = Find(name);
    if (i < 0)
        Fail(ComponentStatus::NotFound, "no node \"" + std::string(name) + "\"");
    const Entry& item = items_[static_cast<std::size_t>(i)];
    if (!item.node) {
        Fail(ComponentStatus::InvalidArgument, "\"" + std::string(name) + "\" is not a node");
    }
    return item.node;
}

void Collection::SetAt(std::string_view name, CollectionPtr node) {
    // A null pointer is what marks a value item, so storing one would silently make an empty value
    // instead of a node.
    if (!node)
        Fail(ComponentStatus::InvalidArgument, "no node given");
    ++revision_;
    const int i = Find(name);
    if (i < 0) {
        items_.push_back(Entry{std::string(name), Variant(), std::move(node)});
        return;
    }
    rewritten_ = revision_;
    Entry& item = items_[static_cast<std::size_t>(i)];
    item.value = Variant();
    item.node = std::move(node);
}

void Collection::InsertItem(int position, std::string_view name, Variant value) {
    if (position < 0 || position > Count()) {
        Fail(ComponentStatus::InvalidArgument,
             "insert position " + std::to_string(position) + " out of range");
    }
    // Must be taken before the insert, which changes Count(). Inserting at the end moves nothing
    // and leaves rewritten_ alone; with 3 items, position 3 is an append and position 1 a rewrite.
    const bool atEnd = position == Count();
    items_.insert(items_.begin() + position, Entry{std::string(name), std::move(value), nullptr});
    ++revision_;
    if (!atEnd)
        rewritten_ = revision_;
}

void Collection::Delete(int position) {
    CheckPosition(position);
    items_.erase(items_.begin() + position);
    Rewritten();
}

// Removes the first match only; a later item of the same name stays and is found from then on.
void Collection::Delete(std::string_view name) {
    const int i = Find(name);
    if (i < 0)
        Fail(ComponentStatus::NotFound, "no item \"" + std::string(name) + "\"");
    items_.erase(items_.begin() + i);
    Rewritten();
}

void Collection::AddNode(CollectionPtr node, std::string_view name) {
    if (!node)
        Fail(ComponentStatus::InvalidArgument, "no node given");
    items_.push_back(Entry{std::string(name), Variant(), std::move(node)});
    ++revision_;
}

// Copies sub-nodes recursively, so the tree must have no cycles. A node referenced twice becomes
// two separate nodes in the copy, and the copy's counters start at zero.
CollectionPtr Collection::Clone() const {
    auto copy = Create();
    copy->items_.reserve(items_.size());
    for (const Entry& item : items_) {
        copy->items_.push_back(
            Entry{item.name, item.value, item.node ? item.node->Clone() : nullptr});
    }
    return copy;
}

void Collection::AssignFrom(const Collection& source) {
    if (this == &source)
        return;
    std::vector<Entry> items;
    items.reserve(source.items_.size());
    for (const Entry& item : source.items_) {
        if (!item.node) {
            items.push_back(Entry{item.name, item.value, nullptr});
            continue;
        }
        const int at = Find(item.name);
        CollectionPtr node = at >= 0 ? items_[static_cast<std::size_t>(at)].node : nullptr;
        if (!node)
            node = item.node->Clone();
        else if (node != item.node)
            node->AssignFrom(*item.node);
        items.push_back(Entry{item.name, Variant(), std::move(node)});
    }
    items_ = std::move(items);
    Rewritten();
}

Variant Collection::Value(std::string_view name, const Variant& def) {
    const int i = Find(name);
    if (i < 0) {
        items_.push_back(Entry{std::string(name), def, nullptr});
        ++revision_;
        return def;
    }
    const Entry& item = items_[static_cast<std::size_t>(i)];
    // An existing node is left as it is and def is returned without being stored.
    return item.node ? def : item.value;
}

Variant Collection::ValueAt(int position, const Variant& def) {
    if (position < 0)
        Fail(ComponentStatus::InvalidArgument, "negative position");
    // Fills the gap with def as well, not just the requested position: with 2 items, position 4
    // appends positions 2, 3 and 4, raising the revision by three.
    while (Count() <= position) {
        items_.push_back(Entry{std::string(), def, nullptr});
        ++revision_;
    }
    const Entry& item = items_[static_cast<std::size_t>(position)];
    return item.node ? def : item.value;
}

void Collection::SetValueAt(int position, Variant value) {
    if (position < 0)
        Fail(ComponentStatus::InvalidArgument, "negative position");
    // Gap items are unnamed and empty here, unlike ValueAt, which fills them with its default.
    while (Count() <= position)
        items_.push_back(Entry{std::string(), Variant(), nullptr});
    Entry& item = items_[static_cast<std::size_t>(position)];
    item.node.reset();
    item.value = std::move(value);
    // Counts as a rewrite even when the item was just appended, which is stricter than needed but
    // covers both cases with one step.
    Rewritten();
}

Collection& Collection::operator=(const Collection& other) {
    if (this != &other) {
        // Sub-nodes are shared with other, not cloned. The counters are not copied: this object's
        // own revision moves on, so stamps taken before the assignment no longer match.
        items_ = other.items_;
        Rewritten();
    }
    return *this;
}

TreeStamp::TreeStamp(const CollectionPtr& root) {
    if (root)
        Add(root);
}

TreeStamp TreeStamp::OfNodes(const std::vector<CollectionPtr>& nodes) {
    TreeStamp out;
    out.nodes_.reserve(nodes.size());
    // A null node keeps its slot with revision 0, so stamps still compare position by position.
    for (const CollectionPtr& node : nodes)
        out.nodes_.emplace_back(node, node ? node->Revision() : 0);
    return out;
}

// Depth first, parent before children. The node must not be null, which both callers check.
void TreeStamp::Add(const CollectionPtr& node) {
    nodes_.emplace_back(node, node->Revision());
    for (const Collection::Entry& item : node->Items())
        if (item.node)
            Add(item.node);
}

bool Collection::DeepEquals(const Collection& other) const {
    if (items_.size() != other.items_.size())
        return false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Entry& a = items_[i];
        const Entry& b = other.items_[i];
        // Names are compared exactly here, so "Gain" and "gain" differ although Find treats them
        // as the same.
        if (a.name != b.name || !(a.value == b.value))
            return false;
        if (static_cast<bool>(a.node) != static_cast<bool>(b.node))
            return false;
        if (a.node && !a.node->DeepEquals(*b.node))
            return false;
    }
    return true;
}

}  // namespace tarvik
