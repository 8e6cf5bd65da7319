#pragma once
// Writes the open measurement to one export file: the discharge summary (".rpt"), a velocity
// profile listing (".true", ".norm", ".raw"), or through the XML and flow exchange exporters
// (".xml", ".fpx"). The export settings are the "Export" node of the program settings.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "components/collection.h"
#include "export/orv_exporter_file.h"
#include "export/orv_exporter_values.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

// A Yes/No question with the question icon: caption and text; true for Yes.
using ExportQuestion = std::function<bool(const std::string& caption, const std::string& text)>;

// The five export settings with their defaults.
struct ExportOptions {
    std::uint8_t exportDirOption = 0;  // 0 beside the measurement file, else DefaultExportDir
    std::string defaultExportDir;      // DefaultExportDirectory() when absent
    std::uint8_t overwriteOption = 0;  // 0 ask, 1 always, 2 never
    std::uint8_t format = 0;           // 0 ASCII, 1 XML, 2 FPX
    std::uint8_t data = 0;             // ASCII: 0 summary, 1 true, 2 normalized, 3 raw

    static ExportOptions Read(const Collection& exportNode);
};

// "HelData/" in the user's home folder: the fixed export folder until one is chosen.
std::string DefaultExportDirectory();

// The export file's path for a measurement path; empty for a format or data value outside the
// export dialog's choices.
std::filesystem::path ExportPath(const std::filesystem::path& measurementPath,
                                 const ExportOptions& options);

class COrvExporter {
  public:
    // The question callback plays the owner window's overwrite box; without one an existing
    // file is kept.
    COrvExporter(COrvProcessedData& data, CollectionPtr exportSettings, ExportQuestion ask = {});

    // True when the export completed or was skipped by the overwrite setting or answer.
    bool Export(const std::filesystem::path& measurementPath);
    bool AskOverwrite(const std::filesystem::path& path);

    const std::string& LastError() const { return lastError_; }
    const std::filesystem::path& TargetPath() const { return target_; }
    // Whether the last successful Export wrote the file (false when an existing one was kept).
    bool Written() const { return written_; }

    // The layouts, appended to an open file; each returns true.
    bool WriteDischargeSummary(ExportFile& file);
    bool WriteSummaryHeader(ExportFile& file);
    bool WriteResultsTable(ExportFile& file);
    bool WriteNotes(ExportFile& file);
    bool WriteTrueProfiles(ExportFile& file);
    bool WriteNormalizedProfiles(ExportFile& file);
    bool WriteRawProfiles(ExportFile& file);

  private:
    enum class Listing { True, Normalized, Raw };
    bool WriteListing(ExportFile& file, Listing kind);
    void WriteProfileLine(ExportFile& file, Listing kind, const ExportStations& stations,
                          int station);
    void WriteRawLine(ExportFile& file, const ExportStations& stations, int station);
    bool WriteFile(const ExportOptions& options);

    ExportSettings Settings() const;

    COrvProcessedData& data_;
    CollectionPtr exportSettings_;
    ExportQuestion ask_;
    std::filesystem::path measurement_;
    std::filesystem::path target_;
    std::string lastError_;
    bool written_ = false;
};

}  // namespace tarvik
