// tarvik-cli check FILE.tds [--json] [--set Quality/KEY=VALUE]...: the measurement's quality
// findings as a table. Exits 0 when none is an alert, 3 when any is (for batch use).
#include <iostream>
#include <memory>

#include "commands.h"
#include "json_settings.h"
#include "open_measurement.h"
#include "quality_output.h"

namespace tarvik::cli {

void AddCheckCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand(
        "check", "Check a measurement's quality; exit 3 when any finding is an alert");
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    auto sets = std::make_shared<std::vector<std::string>>();
    cmd->add_option("FILE", *file, "Measurement file (.tds)")->required();
    cmd->add_flag("--json", *json, "Print the findings as a JSON array");
    cmd->add_option("--set", *sets,
                    "A check limit in place of the program setting, e.g. Quality/MinVerticals=15")
        ->take_all();
    cmd->callback([file, json, sets, &status] {
        const CollectionPtr program = UserProgramSettings();
        if (const auto error = ApplyQualityOverrides(*program, *sets)) {
            std::cerr << *error << "\n";
            status = 2;
            return;
        }
        OpenedMeasurement m = OpenMeasurementFile(*file);
        if (!m.session) {
            status = 1;
            return;
        }
        const auto findings = CheckQuality(m.session->Data(), *program);
        if (*json)
            std::cout << JsonText(ChecksJson(findings), 2) << "\n";
        else
            std::cout << ChecksText(findings);
        status = HasAlert(findings) ? 3 : 0;
    });
}

}  // namespace tarvik::cli
