#include "automation/registration.h"

#include <iostream>

namespace tarvik::automation {

int Register(const std::filesystem::path&) {
    std::cerr << "Registration is not available yet.\n";
    return 1;
}

int Unregister() {
    std::cerr << "Registration is not available yet.\n";
    return 1;
}

}  // namespace tarvik::automation
