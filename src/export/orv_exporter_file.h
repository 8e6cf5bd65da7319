#pragma once
// The export file the writers append to: created (replacing an old file) for writing, each
// piece written as soon as it is complete. Write failures are remembered so that a full disk
// is not reported as a finished export.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace tarvik {

class ExportFile {
  public:
    ExportFile() = default;
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    bool Create(const std::filesystem::path& path);
    bool IsOpen() const { return file_ != nullptr; }
    // Writes the text as it stands.
    void Write(std::string_view text);
    // Writes CR LF followed by the text: the line convention of the export layouts.
    void Line(std::string_view text);
    // Closes; false when any write or the close failed.
    bool Close();

  private:
    struct Closer {
        void operator()(std::FILE* f) const {
            if (f)
                std::fclose(f);
        }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    bool failed_ = false;
};

}  // namespace tarvik
