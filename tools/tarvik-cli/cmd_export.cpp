// tarvik-cli export FILE.tds: the program's export command with an "Export" node built from
// the options.
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <system_error>

#include "commands.h"
#include "export/export_folder.h"
#include "export/orv_exporter.h"
#include "open_measurement.h"

namespace tarvik::cli {

namespace {

// Holds the option values. An empty dir, overwrite or units means the option was not given.
struct ExportArgs {
    std::string file;
    std::string type = "summary";
    std::string format = "ascii";
    std::string dir;
    std::string overwrite;
    std::string units;
};

}  // namespace

void AddExportCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand("export", "Export a measurement (summary, listings, XML, FPX)");
    auto a = std::make_shared<ExportArgs>();
    const std::map<std::string, int> types{{"summary", 0}, {"true", 1}, {"norm", 2}, {"raw", 3}};
    const std::map<std::string, int> formats{{"ascii", 0}, {"xml", 1}, {"fpx", 2}};
    cmd->add_option("FILE", a->file, "Measurement file (.tds)")->required();
    cmd->add_option("--type", a->type, "What to export")
        ->check(CLI::IsMember({"summary", "true", "norm", "raw"}));
    cmd->add_option("--format", a->format, "File format")
        ->check(CLI::IsMember({"ascii", "xml", "fpx"}));
    cmd->add_option("--dir", a->dir, "Write into this folder instead of beside the file");
    cmd->add_option("--overwrite", a->overwrite, "What to do with an existing file")
        ->check(CLI::IsMember({"always", "never"}));
    cmd->add_option("--units", a->units, "Display unit system for this export")
        ->check(CLI::IsMember({"metric", "english"}));
    cmd->callback([a, types, formats, &status] {
        const int type = types.at(a->type);
        const int format = formats.at(a->format);
        if (format != 0 && type != 0) {
            std::cerr
                << (format == 1
                        ? "XML format is only available for the Discharge Measurement Report."
                        : "FPX format is only available for the Discharge Measurement Report.")
                << "\n";
            status = 2;
            return;
        }
        auto node = Collection::Create();
        node->SetItem("Data", Variant(static_cast<std::uint8_t>(type)));
        node->SetItem("Format", Variant(static_cast<std::uint8_t>(format)));
        if (!a->dir.empty()) {
            // The export dialog's rule for its fixed folder; a relative folder given here is
            // meant from the current one.
            std::error_code ec;
            const std::filesystem::path dir = std::filesystem::absolute(a->dir, ec);
            if (std::string error; !PrepareExportFolder(dir, error)) {
                std::cerr << error << "\n";
                status = 1;
                return;
            }
            node->SetItem("ExportDirOption", Variant(std::uint8_t{1}));
            node->SetItem("DefaultExportDir", Variant(dir.string()));
        }
        // Without --overwrite an existing file is kept, as no one is there to answer.
        node->SetItem("OverwriteOption",
                      Variant(static_cast<std::uint8_t>(a->overwrite == "always" ? 1 : 2)));

        OpenedMeasurement m = OpenMeasurementFile(a->file);
        if (!m.session) {
            status = 1;
            return;
        }
        if (!a->units.empty())
            m.session->Data().SetUnitSystem(a->units == "metric" ? 1 : 0);
        COrvExporter exporter(m.session->Data(), node);
        if (!exporter.Export(a->file)) {
            std::cerr << exporter.LastError() << "\n";
            status = 1;
            return;
        }
        if (exporter.Written())
            std::cout << exporter.TargetPath().string() << "\n";
        else
            std::cout << "File '" << exporter.TargetPath().string() << "' already exists: kept.\n";
        status = 0;
    });
}

}  // namespace tarvik::cli
