#pragma once
// The quality checks of a measurement for the command-line tool: the limits from the user's
// program settings (with overrides given on the command line), a file opened to be judged against
// them, the findings as JSON and text.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "components/collection.h"
#include "open_measurement.h"
#include "processing/orv_processed_data.h"
#include "processing/quality.h"

namespace tarvik::cli {

// The user's program settings (the per-user AppSettings.conf), empty when there is none.
CollectionPtr UserProgramSettings();

// Reads "Quality/KEY=VALUE" texts into the program settings' "Quality" node. Each key must be
// one of the limits and the value a number in its range; on refusal returns the message.
std::optional<std::string> ApplyQualityOverrides(Collection& programSettings,
                                                 const std::vector<std::string>& overrides);

// The --set option of the commands that run the checks.
void AddCheckLimitOption(CLI::App& cmd, std::vector<std::string>& overrides);

// The user's program settings with those overrides applied; nullptr, with the refusal printed
// on stderr, when one is refused.
CollectionPtr ProgramSettingsWithLimits(const std::vector<std::string>& overrides);

// A measurement file opened to be judged against those limits. `exitStatus` is 2 when an
// override was refused (the file is then not opened), 1 when the file did not open, else 0.
struct MeasurementWithLimits {
    CollectionPtr program;
    OpenedMeasurement opened;
    int exitStatus = 0;
};
MeasurementWithLimits OpenWithLimits(const std::string& path,
                                     const std::vector<std::string>& overrides);

// [{"station", "location", "code", "level", "message", "value", "limit"}]: station is the
// index in station order (null for the whole section), location in metres.
nlohmann::ordered_json ChecksJson(const std::vector<QualityFinding>& findings);

// One line per finding under a heading: level, station number (from 1), location, code,
// value, limit, message. "No findings." when there are none.
std::string ChecksText(const std::vector<QualityFinding>& findings);

}  // namespace tarvik::cli
