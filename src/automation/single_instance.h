#pragma once
// One program per session: a second start hands its file to the running one over D-Bus.
#include <filesystem>
#include <optional>

namespace tarvik::automation {

enum class HandOff {
    NoBus,       // no session bus: run without the service
    NotRunning,  // the name is free: this process becomes the program
    HandedOver,  // the running program took the file (or was raised): exit 0
};

// Needs a QCoreApplication. When the running program cannot open the file or does not answer,
// the reason goes to stderr and the result is still HandedOver: the running program has shown
// its own message, and a second window on the same port would only fight it.
HandOff HandOffToRunning(const std::optional<std::filesystem::path>& file);

}  // namespace tarvik::automation
