#pragma once
// The report tree of an open measurement, as the window's report viewer and the headless PDF
// renderer both show it: the report language of the program settings, the quality findings
// in the report's units and the uncertainty estimates.
#include <string>
#include <vector>

#include "app/program_folders.h"
#include "components/collection.h"
#include "processing/orv_processed_data.h"
#include "processing/quality.h"

namespace tarvik {

// `findings` are the measurement's findings in its display units; `fileName` the measurement
// file's name as the report shows it.
CollectionPtr MeasurementReportTree(COrvProcessedData& data, const Collection& programSettings,
                                    const ProgramFolders& folders, const std::string& fileName,
                                    std::vector<QualityFinding> findings);

// The findings the report lists: the measurement checked against the program settings' limits,
// the messages in the measurement's units.
std::vector<QualityFinding> ReportFindings(const COrvProcessedData& data,
                                           const Collection& programSettings);

}  // namespace tarvik
