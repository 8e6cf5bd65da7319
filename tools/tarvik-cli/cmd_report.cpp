// tarvik-cli report FILE.tds [--json]: the discharge report tree; with --pdf OUT.pdf the
// report itself as a PDF, and with --pdf-dir DIR that of every .tds file of the folder.
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/data_folder.h"
#include "app/measurement_report.h"
#include "app/program_folders.h"
#include "commands.h"
#include "components/collection_nodes.h"
#include "export/report_tree.h"
#include "json_settings.h"
#include "measurement_summary.h"
#include "open_measurement.h"
#include "quality_output.h"
#include "report_pdf.h"

namespace tarvik::cli {

void AddReportCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand("report", "Build the discharge report tree of a measurement");
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    auto pdf = std::make_shared<std::string>();
    auto pdfDir = std::make_shared<std::string>();
    auto paper = std::make_shared<std::string>();
    cmd->add_option("FILE", *file, "Measurement file (.tds)");
    auto* jsonFlag =
        cmd->add_flag("--json", *json, "Print the tree as nested JSON objects in item order");
    auto* pdfOption = cmd->add_option("--pdf", *pdf, "Write the report of FILE as this PDF file");
    auto* dirOption =
        cmd->add_option("--pdf-dir", *pdfDir,
                        "Write the report of every .tds file of this folder beside it (.pdf)");
    pdfOption->excludes(dirOption)->excludes(jsonFlag);
    dirOption->excludes(jsonFlag);
    cmd->add_option("--paper", *paper, "Paper of the PDF report")
        ->check(CLI::IsMember({"A4", "Letter"}, CLI::ignore_case));
    cmd->callback([file, json, pdf, pdfDir, paper, &status] {
        if (!pdfDir->empty()) {
            if (!file->empty())
                throw CLI::ValidationError("FILE", "--pdf-dir takes no measurement file");
            const auto files = MeasurementFilesIn(*pdfDir);
            if (files.empty()) {
                std::cerr << "No measurement files (.tds) in " << *pdfDir << "\n";
                status = 1;
                return;
            }
            int failed = 0;
            for (std::size_t i = 0; i < files.size(); ++i) {
                std::filesystem::path out = files[i];
                out.replace_extension(".pdf");
                std::cerr << "[" << i + 1 << "/" << files.size() << "] "
                          << files[i].filename().string() << " -> " << out.filename().string()
                          << std::endl;
                if (!RenderReportPdf(files[i], out, *paper))
                    ++failed;
            }
            if (failed > 0)
                std::cerr << failed << " of " << files.size() << " reports were not written\n";
            status = failed > 0 ? 1 : 0;
            return;
        }
        if (file->empty())
            throw CLI::RequiredError("FILE");
        if (!pdf->empty()) {
            status = RenderReportPdf(*file, *pdf, *paper) ? 0 : 1;
            return;
        }
        OpenedMeasurement m = OpenMeasurementFile(*file);
        if (!m.session) {
            status = 1;
            return;
        }
        WorkSession& session = *m.session;
        // The tree the window's report shows: the user's program settings (report language,
        // check limits) when there are some, the language files of the user's folder and of
        // the installed program (or the build's, before installation).
        const CollectionPtr program = UserProgramSettings();
        const ProgramFolders folders =
            ProgramFolders::Compute(FindDataFolder(std::nullopt, OwnExecutable()), HomeFolder());
        const CollectionPtr built = MeasurementReportTree(
            session.Data(), *program, folders, std::filesystem::path(*file).filename().string(),
            ReportFindings(session.Data(), *program));
        const Collection& tree = *built;
        if (*json)
            std::cout << JsonText(ReportJson(tree), 2) << "\n";
        else
            std::cout << ReportText(tree);
        status = 0;
    });
}

}  // namespace tarvik::cli
