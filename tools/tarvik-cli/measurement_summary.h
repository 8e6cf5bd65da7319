#pragma once
// What `info` and `report` print about an open measurement.
#include <nlohmann/json.hpp>
#include <string>

#include "components/collection.h"
#include "processing/orv_processed_data.h"

namespace tarvik::cli {

// Site information, the station table with totals and the uncertainty estimates, as text in the
// measurement's display units. `uncertainty` holds "UncertaintyISO" and "UncertaintyNN".
std::string InfoText(const COrvProcessedData& data, const Collection& uncertainty);

// {"settings", "system", "stations", "totals", "uncertainty"}: station values in storage units,
// missing values as null.
nlohmann::ordered_json InfoJson(const COrvProcessedData& data, const Collection& uncertainty);

// A report tree as nested objects in item order; a node whose items are all unnamed (the
// station records) becomes an array.
nlohmann::ordered_json ReportJson(const Collection& tree);

// The report tree as an indented listing.
std::string ReportText(const Collection& tree);

}  // namespace tarvik::cli
