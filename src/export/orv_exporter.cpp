/*
 * Works out where an export goes, decides whether it may be written, and hands the open file to
 * the layout the settings select. Export reads the options afresh, derives the target path,
 * refuses the measurement file itself and settles the overwrite question before WriteFile runs.
 * The outcome stays in target_, lastError_ and written_, which describe the latest Export call and
 * are read after it.
 */
#include "export/orv_exporter.h"

#include <cstdlib>
#include <system_error>

#include "components/text_format.h"
#include "export/fpx_export.h"
#include "export/xml_export.h"

namespace tarvik {

namespace fs = std::filesystem;

namespace {

// The same file on disk, or the same path when neither exists yet.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // equivalent needs files on disk, so it is asked only when both exist. Otherwise the paths are
    // compared with links and ".." resolved as far as they exist.
    if (fs::exists(a, ec) && fs::exists(b, ec))
        return fs::equivalent(a, b, ec);
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

}  // namespace

ExportOptions ExportOptions::Read(const Collection& node) {
    ExportOptions o;
    o.exportDirOption = node.Read<std::uint8_t>("ExportDirOption", 0);
    o.defaultExportDir = node.Read<std::string>("DefaultExportDir", DefaultExportDirectory());
    o.overwriteOption = node.Read<std::uint8_t>("OverwriteOption", 0);
    o.format = node.Read<std::uint8_t>("Format", 0);
    o.data = node.Read<std::uint8_t>("Data", 0);
    return o;
}

std::string DefaultExportDirectory() {
    const char* home = std::getenv("HOME");
    // Joining the empty last part leaves a trailing separator: HOME "/home/u" gives
    // "/home/u/HelData/". An unset or empty HOME gives a folder below the current one.
    return (fs::path(home && *home ? home : ".") / "HelData" / "").string();
}

fs::path ExportPath(const fs::path& measurementPath, const ExportOptions& options) {
    static constexpr const char* kAscii[] = {".rpt", ".true", ".norm", ".raw"};
    const char* extension = nullptr;
    if (options.format == 1)
        extension = ".xml";
    else if (options.format == 2)
        extension = ".fpx";
    else if (options.format == 0 && options.data <= 3)
        extension = kAscii[options.data];
    if (!extension)
        return {};

    // Only the last extension is swapped. With format 0, data 2, a nonzero directory option and
    // folder "/out", "/data/m7.dat" becomes "/out/m7.norm".
    fs::path path = measurementPath;
    if (options.exportDirOption != 0) {
        std::string dir = options.defaultExportDir;
        if (dir.empty() || dir.back() != '/')
            dir += '/';
        path = fs::path(dir) / measurementPath.filename();
    }
    path.replace_extension(extension);
    return path;
}

// A null settings node is replaced by an empty one, so Export can dereference it and reads the
// defaults.
COrvExporter::COrvExporter(COrvProcessedData& data, CollectionPtr exportSettings,
                           ExportQuestion ask)
    : data_(data),
      exportSettings_(exportSettings ? std::move(exportSettings) : Collection::Create()),
      ask_(std::move(ask)) {}

ExportSettings COrvExporter::Settings() const {
    return ReadExportSettings(*data_.SettingsTree(), *data_.SystemTree());
}

bool COrvExporter::AskOverwrite(const fs::path& path) {
    if (!ask_)
        return false;
    return ask_("Export",
                "File '" + path.string() + "' already exists.\nDo you want to overwrite it?");
}

bool COrvExporter::Export(const fs::path& measurementPath) {
    lastError_.clear();
    written_ = false;
    measurement_ = measurementPath;

    const ExportOptions options = ExportOptions::Read(*exportSettings_);
    target_ = ExportPath(measurementPath, options);
    if (target_.empty()) {
        lastError_ = "Invalid export option.";
        return false;
    }
    // Whatever the settings, the measurement file itself is never opened for writing.
    if (SameFile(target_, measurement_)) {
        lastError_ = Format("Unable to create file: %s", target_.string());
        return false;
    }

    // The link itself is looked at, not what it points to, so a dangling link also counts as an
    // existing file.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target_, ec))) {
        // Keeping the old file is no error: the result is true and written_ stays false, which is
        // how a caller tells the two apart.
        if (options.overwriteOption == 0 && !AskOverwrite(target_))
            return true;
        if (options.overwriteOption == 2)
            return true;
    }
    return WriteFile(options);
}

bool COrvExporter::WriteFile(const ExportOptions& options) {
    // The FPX tree is saved by path, replacing an old file only once the new one is whole.
    if (options.format == 2) {
        COrvFpxExport fpx(data_, target_);
        if (!fpx.Write(target_)) {
            lastError_ = Format("Unable to create file: %s", target_.string());
            return false;
        }
        written_ = true;
        return true;
    }
    ExportFile file;
    if (!file.Create(target_)) {
        lastError_ = Format("Unable to create file: %s", target_.string());
        return false;
    }
    if (options.format == 1) {
        COrvXmlExport xml(data_);
        xml.Write(file);
    } else {
        switch (options.data) {
            case 0:
                WriteDischargeSummary(file);
                break;
            case 1:
                WriteTrueProfiles(file);
                break;
            case 2:
                WriteNormalizedProfiles(file);
                break;
            // Only 3 arrives here, since ExportPath gave no path for larger values and Export
            // stopped there.
            default:
                WriteRawProfiles(file);
                break;
        }
    }
    // The layouts do not report failed writes themselves; they surface here, so written_ may be
    // set only after Close succeeds.
    if (!file.Close()) {
        lastError_ = Format("Unable to write file: %s", target_.string());
        return false;
    }
    written_ = true;
    return true;
}

}  // namespace tarvik
