// tarvik-cli info FILE.tds [--json]: site information, station table, totals and uncertainty.
#include <iostream>
#include <memory>

#include "commands.h"
#include "json_settings.h"
#include "measurement_summary.h"
#include "open_measurement.h"
#include "processing/document_processing.h"

namespace tarvik::cli {

void AddInfoCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand("info", "Show a measurement's stations, totals and uncertainty");
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    cmd->add_option("FILE", *file, "Measurement file (.tds)")->required();
    cmd->add_flag("--json", *json, "Print one JSON object");
    cmd->callback([file, json, &status] {
        OpenedMeasurement m = OpenMeasurementFile(*file);
        if (!m.session) {
            status = 1;
            return;
        }
        Collection uncertainty;
        ComputeUncertainty(m.session->Data(), uncertainty);
        if (*json)
            std::cout << JsonText(InfoJson(m.session->Data(), uncertainty), 2) << "\n";
        else
            std::cout << InfoText(m.session->Data(), uncertainty);
        status = 0;
    });
}

}  // namespace tarvik::cli
