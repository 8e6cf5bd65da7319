#pragma once
// Reads a river description (JSON, see docs/simulator.md).
#include <string>

#include "sim/river_model.h"

namespace tarvik::sim {

// Throws std::runtime_error with the reason when the file cannot be read or is not valid.
RiverDescription ReadRiverFile(const std::string& path);
RiverDescription ParseRiver(const std::string& json_text);
// The river used when no file is given ("Demo Creek").
RiverDescription DemoRiver();

}  // namespace tarvik::sim
