// tarvik-cli report FILE.tds [--json]: the discharge report tree.
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/program_folders.h"
#include "commands.h"
#include "components/collection_nodes.h"
#include "export/orv_exporter_values.h"
#include "export/report_tree.h"
#include "json_settings.h"
#include "measurement_summary.h"
#include "open_measurement.h"
#include "processing/document_processing.h"
#include "quality_output.h"

namespace tarvik::cli {

void AddReportCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand("report", "Build the discharge report tree of a measurement");
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    cmd->add_option("FILE", *file, "Measurement file (.tds)")->required();
    cmd->add_flag("--json", *json, "Print the tree as nested JSON objects in item order");
    cmd->callback([file, json, &status] {
        OpenedMeasurement m = OpenMeasurementFile(*file);
        if (!m.session) {
            status = 1;
            return;
        }
        WorkSession& session = *m.session;
        ReportContext context;
        context.languageFolder = CommonFilesFolder();
        context.fileName = std::filesystem::path(*file).filename().string();
        // The report language and the check limits are the user's program settings when
        // there are some.
        const CollectionPtr program = UserProgramSettings();
        if (const CollectionPtr report = ChildNode(program, "Report"))
            context.reportSettings = report;
        // The messages in the report's units, as its locations and values are.
        const ExportSettings stored =
            ReadExportSettings(*session.Data().SettingsTree(), *session.Data().SystemTree());
        context.findings =
            CheckQuality(session.Data(), *program,
                         stored.unitSystem == 0 ? FindingUnits::English() : FindingUnits::Metric());
        context.computeUncertainty = [&session](Collection& node) {
            ComputeUncertainty(session.Data(), node);
        };
        Collection tree;
        BuildReportTree(session.Data(), tree, context);
        if (*json)
            std::cout << JsonText(ReportJson(tree), 2) << "\n";
        else
            std::cout << ReportText(tree);
        status = 0;
    });
}

}  // namespace tarvik::cli
