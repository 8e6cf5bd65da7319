#include "automation/single_instance.h"

namespace tarvik::automation {

HandOff HandOffToRunning(const std::optional<std::filesystem::path>&) {
    return HandOff::NotRunning;
}

}  // namespace tarvik::automation
