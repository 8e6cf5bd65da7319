/*
 * Keeps named references in a flat list searched from the front. A new name goes to the end, while
 * replacing an object keeps its entry's position and first spelling, so positions stay stable as
 * the list grows.
 */
#include "components/object_collection.h"

namespace tarvik {

void ObjectCollection::PutAny(std::string_view name, std::any object) {
    const int i = Find(name);
    if (i >= 0) {
        entries_[static_cast<std::size_t>(i)].object = std::move(object);
        return;
    }
    entries_.push_back(Entry{std::string(name), std::move(object)});
}

int ObjectCollection::Find(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (NamesMatch(entries_[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

// With no entries Count() is 0, so even position 0 throws.
std::string ObjectCollection::Name(int position) const {
    if (position < 0 || position >= Count()) {
        throw ComponentError(ComponentStatus::InvalidArgument,
                             "object position " + std::to_string(position) + " out of range");
    }
    return entries_[static_cast<std::size_t>(position)].name;
}

}  // namespace tarvik
