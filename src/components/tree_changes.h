#pragma once
// The value items in which an edited copy of a settings tree differs from the tree it was
// copied from, and those differences written into another tree. A dialog edits a private copy
// and commits only what it changed, so what changed meanwhile in the live tree (a station
// ending while the dialog is open) stays as it is.
#include <string>
#include <vector>

#include "components/collection.h"

namespace tarvik {

struct TreeChange {
    std::vector<std::string> path;  // the nodes from the root down to the item's node
    std::string key;
    Variant value;
    // Set: the value; Removed: the item goes; EmptyNode: an empty node is added; Node: the
    // node is replaced whole (a node of unnamed, positional items such as a matrix).
    enum class Kind { Set, Removed, EmptyNode, Node } kind = Kind::Set;
    CollectionPtr node;  // Node: the new content
};

// What turns `before` into `after`: values set or added, items removed, nodes added; a node
// holding unnamed items is compared whole.
std::vector<TreeChange> TreeChanges(const Collection& before, const Collection& after);

// Writes the changes into `target`, creating the nodes on their paths.
void ApplyTreeChanges(const CollectionPtr& target, const std::vector<TreeChange>& changes);

}  // namespace tarvik
