#pragma once
// Finding the nodes of a settings tree without creating anything, and creating a path of nodes
// where the caller means to write. One helper for every "child node by name" the program reads.
#include <string_view>

#include "components/collection.h"

namespace tarvik {

// The child node of that name; nullptr when absent, when the item holds a value, or when there
// is no parent. Nothing is created.
CollectionPtr ChildNode(const Collection& parent, std::string_view name);
CollectionPtr ChildNode(const Collection* parent, std::string_view name);
CollectionPtr ChildNode(const CollectionPtr& parent, std::string_view name);

// The node at a "/"-separated path below root ("Processing/ShallowWater"); root itself for an
// empty path; nullptr when any part is absent or a value. Nothing is created.
const Collection* NodeAtPath(const Collection& root, std::string_view path);

// The node at a "/"-separated path below root, every absent part created.
CollectionPtr CreateNodeAtPath(const CollectionPtr& root, std::string_view path);

}  // namespace tarvik
