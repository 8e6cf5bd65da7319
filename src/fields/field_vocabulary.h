#pragma once
// The measurement's field vocabulary, in display order.
#include <vector>

#include "fields/field.h"

namespace tarvik {

// Profile fields; the bottom-track fields follow when the bottom-track mode is not 0, and
// "SwPingStatus" when it is 2. Per-beam fields get `beams` columns.
std::vector<FieldDefinition> ProfileFieldVocabulary(int beams, int bottomTrackMode);
std::vector<FieldDefinition> CellFieldVocabulary(int beams);

}  // namespace tarvik
