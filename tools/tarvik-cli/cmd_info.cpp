// tarvik-cli info FILE.tds [--json]: site information, station table, totals, uncertainty and
// the quality findings.
#include <iostream>
#include <memory>

#include "commands.h"
#include "json_settings.h"
#include "measurement_summary.h"
#include "processing/document_processing.h"
#include "quality_output.h"

namespace tarvik::cli {

void AddInfoCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand("info", "Show a measurement's stations, totals and uncertainty");
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    cmd->add_option("FILE", *file, "Measurement file (.tds)")->required();
    auto sets = std::make_shared<std::vector<std::string>>();
    cmd->add_flag("--json", *json, "Print one JSON object");
    AddCheckLimitOption(*cmd, *sets);
    cmd->callback([file, json, sets, &status] {
        MeasurementWithLimits judged = OpenWithLimits(*file, *sets);
        if (judged.exitStatus != 0) {
            status = judged.exitStatus;
            return;
        }
        const OpenedMeasurement& m = judged.opened;
        Collection uncertainty;
        ComputeUncertainty(m.session->Data(), uncertainty);
        const auto findings = CheckQuality(m.session->Data(), *judged.program);
        if (*json) {
            auto out = InfoJson(m.session->Data(), uncertainty);
            out["checks"] = ChecksJson(findings);
            std::cout << JsonText(out, 2) << "\n";
        } else {
            std::cout << InfoText(m.session->Data(), uncertainty) << "\nChecks\n"
                      << ChecksText(findings);
        }
        status = 0;
    });
}

}  // namespace tarvik::cli
