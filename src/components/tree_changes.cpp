#include "components/tree_changes.h"

namespace tarvik {
namespace {

bool HasUnnamed(const Collection& node) {
    for (const Collection::Entry& item : node.Items()) {
        if (item.name.empty())
            return true;
    }
    return false;
}

void Collect(const Collection* before, const Collection& after, std::vector<std::string>& path,
             std::vector<TreeChange>& out) {
    for (const Collection::Entry& item : after.Items()) {
        const int at = before ? before->Find(item.name) : -1;
        const Collection::Entry* old =
            at >= 0 ? &before->Items()[static_cast<std::size_t>(at)] : nullptr;
        if (item.node) {
            const Collection* inner = old && old->node ? old->node.get() : nullptr;
            if (HasUnnamed(*item.node) || (inner && HasUnnamed(*inner))) {
                if (!inner || !inner->DeepEquals(*item.node))
                    out.push_back(
                        {path, item.name, Variant(), TreeChange::Kind::Node, item.node->Clone()});
                continue;
            }
            if (!inner && item.node->Count() == 0)
                out.push_back({path, item.name, Variant(), TreeChange::Kind::EmptyNode, nullptr});
            path.push_back(item.name);
            Collect(inner, *item.node, path, out);
            path.pop_back();
        } else if (!old || old->node || !(old->value == item.value)) {
            out.push_back({path, item.name, item.value, TreeChange::Kind::Set, nullptr});
        }
    }
    if (!before)
        return;
    for (const Collection::Entry& item : before->Items()) {
        if (after.Find(item.name) < 0)
            out.push_back({path, item.name, Variant(), TreeChange::Kind::Removed, nullptr});
    }
}

}  // namespace

std::vector<TreeChange> TreeChanges(const Collection& before, const Collection& after) {
    std::vector<TreeChange> out;
    std::vector<std::string> path;
    Collect(&before, after, path, out);
    return out;
}

void ApplyTreeChanges(const CollectionPtr& target, const std::vector<TreeChange>& changes) {
    for (const TreeChange& change : changes) {
        CollectionPtr node = target;
        for (const std::string& name : change.path)
            node = node->CreateNode(name);
        switch (change.kind) {
            case TreeChange::Kind::Set:
                node->SetItem(change.key, change.value);
                break;
            case TreeChange::Kind::Removed:
                if (node->Has(change.key))
                    node->Delete(change.key);
                break;
            case TreeChange::Kind::EmptyNode:
                node->CreateNode(change.key);
                break;
            case TreeChange::Kind::Node:
                node->CreateNode(change.key)->AssignFrom(*change.node);
                break;
        }
    }
}

}  // namespace tarvik
