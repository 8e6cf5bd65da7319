#pragma once
// One program per session: the program's name on the session bus is taken before anything else
// is built, so of two starts at the same moment one wins; the other hands its file to it over
// D-Bus and ends.
#include <filesystem>
#include <optional>

namespace tarvik::automation {

enum class HandOff {
    NoBus,       // no session bus: run without the service
    NotRunning,  // this process now owns the name: it becomes the program
    HandedOver,  // the running program took the file (or was raised): exit 0
};

// Needs a QCoreApplication. Takes the name; when another process owns it, hands the file over
// (or raises that program), waiting while that program is still starting and taking the name
// after all when it ended meanwhile. When the running program cannot open the file or does not
// answer, the reason goes to stderr and the result is still HandedOver: the running program has
// shown its own message, and a second window on the same port would only fight it.
HandOff HandOffToRunning(const std::optional<std::filesystem::path>& file);

}  // namespace tarvik::automation
