#pragma once
// The rows of the full-transect summary column: site and measurement information, the transect
// and the discharge results, each a label and a value text in the measurement's unit system.
#include <string>
#include <string_view>
#include <vector>

#include "processing/orv_processed_data.h"

namespace tarvik {

struct SummaryRow {
    std::string key;
    std::string label;
    std::string value;
};

struct SummarySection {
    std::string header;
    std::vector<SummaryRow> rows;
};

// `stationNoun` names a station ("Location" by default).
std::vector<SummarySection> DataPageSummary(const COrvProcessedData& data,
                                            std::string_view stationNoun);

}  // namespace tarvik
