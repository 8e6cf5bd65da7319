// Opens arbitrary bytes as a compound file and reads everything in it. Any failure must be a
// StorageError; a crash, a hang or an unbounded allocation is a finding. libgsf's warnings about
// broken tables go to the debug log (off unless TARVIK_DEBUG is set). Leak detection is off, as
// for the measurement target: libgsf keeps a directory entry of some malformed files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/storage/compound_file.h"

namespace {

void Walk(const tarvik::StorageReader& storage, int depth) {
    if (depth > 64)
        return;  // the directory is a tree; a loop would show as depth
    (void)storage.class_id();
    for (const tarvik::Element& e : storage.Elements()) {
        (void)storage.Find(e.name);
        if (e.kind == tarvik::ElementKind::Storage) {
            Walk(storage.OpenStorage(e.name), depth + 1);
        } else {
            const std::string bytes = storage.ReadStream(e.name);
            if (bytes.size() != e.size)
                __builtin_trap();
        }
    }
}

}  // namespace

// The address sanitizer's defaults for this program; ASAN_OPTIONS still overrides them.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const tarvik::CompoundFileReader file = tarvik::CompoundFileReader::FromBytes(
            std::string(reinterpret_cast<const char*>(data), size));
        Walk(file.Root(), 0);
    } catch (const tarvik::StorageError&) {
    }
    return 0;
}
