#pragma once
// The program's debug-level log: details that help a developer find a fault but mean nothing
// to a user (an outside library's internal warnings, say). Off unless the environment variable
// TARVIK_DEBUG is set to something other than "" or "0"; then each entry is one line on
// standard error, "tarvik debug: <source>: <text>".
#include <string_view>

namespace tarvik {

bool DebugLogEnabled();

void DebugLog(std::string_view source, std::string_view text);

}  // namespace tarvik
