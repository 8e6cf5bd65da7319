#pragma once
// The diagnostics of the GPS link: each of its two trees is written to the per-user
// diagnostics file and read back from it, so what is shown is what the file holds.
#include <string_view>

#include "components/collection.h"

namespace tarvik {

class CGpsCommunicator;

inline constexpr std::string_view kDiagnosticsApplication = "_Diag";
inline constexpr std::string_view kDiagnosticsFile = "__Diag.tempcol";

// Writes the tree to the diagnostics file (the settings file layout) and reads the file back
// into `into`; false when either step fails (`into` is then left as it was).
bool PassThroughDiagnosticsFile(const Collection& tree, Collection& into);

// A fresh collection with the GPS link's raw tree read back into "Raw" and its data tree into
// "Data", written one after the other to the same file. A node whose pass failed stays empty.
Collection CollectGpsDiagnostics(const CGpsCommunicator& gps);

}  // namespace tarvik
