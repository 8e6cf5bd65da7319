#pragma once
// What the storage sources share about libgsf, without its types.

namespace tarvik::storage_detail {

// The one-time set-up of libgsf, done before the first compound file is read or written.
void InitGsfLibrary();

// Deleter for libgsf objects held in a std::unique_ptr.
struct GObjectUnref {
    void operator()(void* object) const noexcept;
};

}  // namespace tarvik::storage_detail
