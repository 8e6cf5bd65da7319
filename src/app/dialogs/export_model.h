#pragma once
// "Select export options" without its window: what to export, in which format, where, and what
// to do with a file already there; the "Export" node of the program settings. Everything is
// checked before anything is stored, so a refused choice leaves the settings as they were.
#include <optional>
#include <string>
#include <vector>

#include "components/collection.h"

namespace tarvik {

struct DialogContext;

enum ExportControl : int {
    kExportTypeCombo = 209,
    kExportFormatCombo = 208,
    kExportSameFolderRadio = 262,
    kExportFixedFolderRadio = 263,
    kExportFolderEdit = 260,
    kExportBrowseButton = 3,
    kExportOverwriteCombo = 222,
};

struct ExportValues {
    int data = 0;    // position in ExportTypeNames()
    int format = 0;  // position in ExportFormatNames()
    int folder = 0;  // 0 beside the measurement file, 1 the fixed folder
    std::string fixedFolder;
    int overwrite = 0;  // position in ExportOverwriteNames(): 0 ask, 1 always, 2 never
    bool operator==(const ExportValues&) const = default;
};

// A refusal: the message box's caption and text, and the control to go back to.
struct ExportRefusal {
    int control = 0;
    std::string caption;
    std::string message;
    bool operator==(const ExportRefusal&) const = default;
};

const std::vector<std::string>& ExportTypeNames();
const std::vector<std::string>& ExportFormatNames();
const std::vector<std::string>& ExportOverwriteNames();

class ExportModel {
  public:
    explicit ExportModel(const DialogContext& context);

    ExportValues Load() const;
    // The folder's edit and "&Browse" serve the fixed folder only.
    bool FolderEnabled(const ExportValues& values) const { return values.folder == 1; }
    // "&Export": the choices checked (the listings have no XML or FPX form; a fixed folder must
    // be an absolute path, made when missing), then all stored. Nothing stored on a refusal.
    std::optional<ExportRefusal> Save(const ExportValues& values);

  private:
    CollectionPtr node_;
};

}  // namespace tarvik
