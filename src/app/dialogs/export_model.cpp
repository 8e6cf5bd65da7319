#include "app/dialogs/export_model.h"

#include <cstdint>
#include <filesystem>

#include "app/dialogs/dialog_context.h"
#include "export/export_folder.h"
#include "export/orv_exporter.h"

namespace tarvik {
namespace {

constexpr const char* kInvalidOption = "Invalid export option";

int Position(std::uint8_t stored, std::size_t count) {
    return stored < count ? stored : 0;
}

}  // namespace

const std::vector<std::string>& ExportTypeNames() {
    static const std::vector<std::string> names = {
        "Discharge Measurement Report", "True Velocity Profiles", "Normalized Velocity Profiles",
        "Raw Velocity Profiles"};
    return names;
}

const std::vector<std::string>& ExportFormatNames() {
    static const std::vector<std::string> names = {"ASCII", "XML (Report only)",
                                                   "Flow Pack Exchange (Report only)"};
    return names;
}

const std::vector<std::string>& ExportOverwriteNames() {
    static const std::vector<std::string> names = {
        "Ask me what to do.", "Always overwrite the file.", "Never overwrite the file."};
    return names;
}

ExportModel::ExportModel(const DialogContext& context)
    : node_(context.programSettings ? context.programSettings->CreateNode("Export")
                                    : Collection::Create()) {}

ExportValues ExportModel::Load() const {
    const ExportOptions o = ExportOptions::Read(*node_);
    return {Position(o.data, ExportTypeNames().size()),
            Position(o.format, ExportFormatNames().size()), o.exportDirOption != 0 ? 1 : 0,
            o.defaultExportDir, Position(o.overwriteOption, ExportOverwriteNames().size())};
}

std::optional<ExportRefusal> ExportModel::Save(const ExportValues& v) {
    if (v.format == 1 && v.data != 0) {
        return ExportRefusal{kExportFormatCombo, kInvalidOption,
                             "XML format is only available for the Discharge Measurement Report."};
    }
    if (v.format == 2 && v.data != 0) {
        return ExportRefusal{kExportFormatCombo, kInvalidOption,
                             "FPX format is only available for the Discharge Measurement Report."};
    }
    const auto inRange = [](int position, std::size_t count) {
        return position >= 0 && static_cast<std::size_t>(position) < count;
    };
    if (!inRange(v.data, ExportTypeNames().size()) ||
        !inRange(v.format, ExportFormatNames().size()) ||
        !inRange(v.overwrite, ExportOverwriteNames().size())) {
        return ExportRefusal{kExportTypeCombo, kInvalidOption, "Invalid export option."};
    }
    std::string folder = v.fixedFolder;
    if (v.folder == 1) {
        if (std::string error; !PrepareExportFolder(folder, error))
            return ExportRefusal{kExportFolderEdit, "", error};
        if (folder.back() != '/')
            folder += '/';
    }
    node_->SetItem("Data", Variant(static_cast<std::uint8_t>(v.data)));
    node_->SetItem("Format", Variant(static_cast<std::uint8_t>(v.format)));
    node_->SetItem("ExportDirOption", Variant(static_cast<std::uint8_t>(v.folder == 1 ? 1 : 0)));
    // The folder beside the file leaves the fixed one as it was.
    if (v.folder == 1)
        node_->SetItem("DefaultExportDir", Variant(folder));
    node_->SetItem("OverwriteOption", Variant(static_cast<std::uint8_t>(v.overwrite)));
    return std::nullopt;
}

}  // namespace tarvik
