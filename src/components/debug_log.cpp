#include "components/debug_log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarvik {

bool DebugLogEnabled() {
    // Read at each call: no state to set up, and a test can switch it per process.
    const char* value = std::getenv("TARVIK_DEBUG");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

void DebugLog(std::string_view source, std::string_view text) {
    if (!DebugLogEnabled())
        return;
    std::string line = "tarvik debug: ";
    line.append(source);
    line += ": ";
    line.append(text);
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace tarvik
