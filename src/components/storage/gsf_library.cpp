#include "components/storage/gsf_library.h"

#include <glib-object.h>
#include <gsf/gsf-utils.h>

namespace tarvik::storage_detail {

void InitGsfLibrary() {
    // A function-local static runs the set-up exactly once, also across threads.
    static const bool ready = [] {
        gsf_init();
        return true;
    }();
    (void)ready;
}

void GObjectUnref::operator()(void* object) const noexcept {
    if (object != nullptr)
        g_object_unref(object);
}

}  // namespace tarvik::storage_detail
