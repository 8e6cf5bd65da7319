#pragma once
// How the service runs a command text: as the window does, so the window follows.
#include <functional>
#include <string_view>

#include "app/command_run.h"

namespace tarvik::automation {

using Runner = std::function<CommandRun(std::string_view)>;

}  // namespace tarvik::automation
