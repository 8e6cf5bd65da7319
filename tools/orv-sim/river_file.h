#pragma once
// Reads a river description (JSON, see docs/simulator.md).
#include <string>

#include "instrument/simulation/river_model.h"

namespace orvsim {

// Throws std::runtime_error with the reason when the file cannot be read or is not valid.
tarvik::sim::RiverDescription ReadRiverFile(const std::string& path);
tarvik::sim::RiverDescription ParseRiver(const std::string& json_text);
// The river used when no file is given ("Demo Creek").
tarvik::sim::RiverDescription DemoRiver();

}  // namespace orvsim
