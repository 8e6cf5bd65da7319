#include "app/measurement_report.h"

#include <utility>

#include "components/collection_nodes.h"
#include "export/orv_exporter_values.h"
#include "export/report_tree.h"
#include "processing/document_processing.h"

namespace tarvik {

CollectionPtr MeasurementReportTree(COrvProcessedData& data, const Collection& programSettings,
                                    const ProgramFolders& folders, const std::string& fileName,
                                    std::vector<QualityFinding> findings) {
    ReportContext context;
    context.languageFolder = CommonFilesFolder();
    context.installedLanguageFolder = folders.languages;
    context.reportSettings = ChildNode(programSettings, "Report");
    context.fileName = fileName;
    context.findings = std::move(findings);
    context.computeUncertainty = [&data](Collection& node) { ComputeUncertainty(data, node); };
    CollectionPtr tree = Collection::Create();
    BuildReportTree(data, *tree, context);
    return tree;
}

std::vector<QualityFinding> ReportFindings(const COrvProcessedData& data,
                                           const Collection& programSettings) {
    const ExportSettings s = ReadExportSettings(*data.SettingsTree(), *data.SystemTree());
    return CheckQuality(data, programSettings, FindingUnits::ForSystem(s.unitSystem));
}

}  // namespace tarvik
