// tarvik-cli check FILE.tds [--json] [--set Quality/KEY=VALUE]...: the measurement's quality
// findings as a table. Exits 0 when none is an alert, 3 when any is (for batch use).
#include <iostream>
#include <memory>

#include "commands.h"
#include "json_settings.h"
#include "quality_output.h"

namespace tarvik::cli {

void AddCheckCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand(
        "check",
        "Check a measurement's quality; exit 3 when any finding is an alert or the file is "
        "damaged");
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    auto sets = std::make_shared<std::vector<std::string>>();
    cmd->add_option("FILE", *file, "Measurement file (.tds)")->required();
    cmd->add_flag("--json", *json, "Print the findings as a JSON array");
    AddCheckLimitOption(*cmd, *sets);
    cmd->callback([file, json, sets, &status] {
        MeasurementWithLimits judged = OpenWithLimits(*file, *sets);
        if (judged.exitStatus != 0) {
            status = judged.exitStatus;
            return;
        }
        const OpenedMeasurement& m = judged.opened;
        const auto findings = CheckQuality(m.session->Data(), *judged.program);
        if (*json)
            std::cout << JsonText(ChecksJson(findings), 2) << "\n";
        else
            std::cout << ChecksText(findings);
        // A damaged file's values cannot be trusted: as bad as an alert for a batch run.
        status = HasAlert(findings) || m.damaged ? 3 : 0;
    });
}

}  // namespace tarvik::cli
