#pragma once
// The export file the writers append to. It is written beside the target under a temporary
// name and replaces an old file only when it is complete and on disk, so a crash or a full
// disk never leaves a cut export where the old one was. Write failures are remembered so that
// a full disk is not reported as a finished export.
#include <filesystem>
#include <string>
#include <string_view>

#include "components/atomic_file.h"

namespace tarvik {

class ExportFile {
  public:
    ExportFile() = default;
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    bool Create(const std::filesystem::path& path);
    bool IsOpen() const { return file_.IsOpen(); }
    // Writes the text as it stands.
    void Write(std::string_view text);
    // Writes CR LF followed by the text: the line convention of the export layouts.
    void Line(std::string_view text);
    // Puts the file in place of the target; false when any write or the replacement failed
    // (the target is then as it was).
    bool Close();

  private:
    void Flush();

    AtomicFile file_;
    std::string pending_;
    bool failed_ = false;
};

}  // namespace tarvik
