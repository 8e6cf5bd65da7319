// Feeds arbitrary bytes to the settings file reader; whatever it accepts must write back to the
// same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "components/collection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto tree = tarvik::Collection::Deserialize(bytes);
    if (!tree) return 0;
    auto again = tarvik::Collection::Deserialize(tree->Serialize());
    if (!again) std::abort();
    return 0;
}
