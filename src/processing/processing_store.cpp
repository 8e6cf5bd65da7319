/*
 * Lays out a table's fields side by side in the order of the Add calls: widths 1, 4 and 2 start at
 * columns 0, 1 and 5. Lookups return the first match.
 */
#include "processing/processing_store.h"

namespace tarvik {

void FieldLayout::Add(std::string_view name, int columns) {
    fields_.push_back({std::string(name), columns_, columns});
    columns_ += columns;
}

int FieldLayout::Column(std::string_view name) const {
    for (const FieldSlot& f : fields_)
        if (f.name == name)
            return f.firstColumn;
    return -1;
}

int FieldLayout::Columns(std::string_view name) const {
    for (const FieldSlot& f : fields_)
        if (f.name == name)
            return f.columns;
    return 0;
}

}  // namespace tarvik
