#pragma once
// The discharge report tree: everything the report page shows, in a fresh settings collection
// that the report viewer hands to the page's script under the name "Collection".
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "components/collection.h"
#include "components/program_version.h"
#include "processing/orv_processed_data.h"
#include "processing/quality.h"

namespace tarvik {

struct ReportContext {
    // Folder of the report language files and the "Report" node of the program settings
    // (its "Language", default "English"); the node may be null.
    std::filesystem::path languageFolder;
    CollectionPtr reportSettings;
    // Name of the measurement file.
    std::string fileName;
    // Fills the "Uncertainty" node ("UncertaintyISO", "UncertaintyNN") after the rest of the
    // tree; the processing pass provides it.
    std::function<void(Collection& uncertainty)> computeUncertainty;
    // The measurement's quality findings (the caller computes them once per change): one
    // unnamed node each in "Data"/"Quality"/"Checks".
    std::vector<QualityFinding> findings;
    // The language files installed with the program, used when the first folder has none.
    std::filesystem::path installedLanguageFolder;
};

// The program's own version, as the report names it.
inline constexpr const char* kReportProgramVersion = kProgramVersion;

// "Excellent", "Good", "Fair" or "Poor" for the measurement quality 4 to 1, else empty.
std::string MeasurementRatingText(int quality);

// Fills root with the report tree of the measurement.
void BuildReportTree(const COrvProcessedData& data, Collection& root, const ReportContext& context);

}  // namespace tarvik
