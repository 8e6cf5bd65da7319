#pragma once
// Nothing may throw into a D-Bus call: the adaptors read the core through this.
#include <utility>

namespace tarvik::automation {

template <class Read, class T>
T Guarded(Read&& read, T fallback) noexcept {
    try {
        return std::forward<Read>(read)();
    } catch (...) {
        return fallback;
    }
}

}  // namespace tarvik::automation
