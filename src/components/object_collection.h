#pragma once
// Named object references handed to pages and dialogs ("Application", "Collection",
// "Communicator", "GpsCommunicator"). The collection does not own what it names: the objects
// outlive the page or dialog that receives the collection.
#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "components/collection.h"

namespace tarvik {

class ObjectCollection {
  public:
    // Adds a named reference, or replaces the one of that name (names match without case).
    template <class T>
    void Put(std::string_view name, T* object) {
        PutAny(name, std::any(object));
    }

    // The object of that name when it is a T, else nullptr.
    template <class T>
    T* At(std::string_view name) const {
        const int i = Find(name);
        if (i < 0)
            return nullptr;
        if (const auto* p = std::any_cast<T*>(&entries_[static_cast<std::size_t>(i)].object)) {
            return *p;
        }
        return nullptr;
    }

    bool Has(std::string_view name) const { return Find(name) >= 0; }
    int Count() const { return static_cast<int>(entries_.size()); }
    // Throws ComponentError when the position is out of range.
    std::string Name(int position) const;

  private:
    struct Entry {
        std::string name;
        std::any object;
    };
    void PutAny(std::string_view name, std::any object);
    int Find(std::string_view name) const;
    std::vector<Entry> entries_;
};

}  // namespace tarvik
