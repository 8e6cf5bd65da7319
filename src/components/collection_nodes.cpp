/*
 * Walks a settings tree by node names, one "/"-separated part at a time. Head cuts off the first
 * part, and the loops go down one level per part until the path is used up. The lookups stop with
 * nullptr at a missing part or a value, while CreateNodeAtPath hands each part to CreateNode.
 */
#include "components/collection_nodes.h"

namespace tarvik {

namespace {

// The first part of a "/"-separated path; rest receives what follows the slash.
std::string_view Head(std::string_view path, std::string_view& rest) {
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        rest = {};
        return path;
    }
    rest = path.substr(slash + 1);
    return path.substr(0, slash);
}

}  // namespace

CollectionPtr ChildNode(const Collection& parent, std::string_view name) {
    const int i = parent.Find(name);
    if (i < 0 || !parent.IsNode(i))
        return nullptr;
    return parent.At(i);
}

CollectionPtr ChildNode(const Collection* parent, std::string_view name) {
    return parent ? ChildNode(*parent, name) : nullptr;
}

CollectionPtr ChildNode(const CollectionPtr& parent, std::string_view name) {
    return ChildNode(parent.get(), name);
}

const Collection* NodeAtPath(const Collection& root, std::string_view path) {
    const Collection* node = &root;
    // A trailing slash changes nothing: "A/" gives the name "A" and an empty rest. In "A//B" the
    // middle part is an empty name and is looked up as such.
    while (!path.empty()) {
        std::string_view rest;
        const std::string_view name = Head(path, rest);
        const int i = node->Find(name);
        if (i < 0 || !node->IsNode(i))
            return nullptr;
        node = node->At(i).get();
        path = rest;
    }
    return node;
}

CollectionPtr CreateNodeAtPath(const CollectionPtr& root, std::string_view path) {
    CollectionPtr node = root;
    while (!path.empty()) {
        std::string_view rest;
        node = node->CreateNode(Head(path, rest));
        path = rest;
    }
    return node;
}

}  // namespace tarvik
