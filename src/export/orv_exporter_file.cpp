#include "export/orv_exporter_file.h"

namespace tarvik {

bool ExportFile::Create(const std::filesystem::path& path) {
    file_.reset(std::fopen(path.c_str(), "wb"));
    failed_ = false;
    return file_ != nullptr;
}

void ExportFile::Write(std::string_view text) {
    if (!file_ || text.empty())
        return;
    if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size())
        failed_ = true;
}

void ExportFile::Line(std::string_view text) {
    Write("\r\n");
    Write(text);
}

bool ExportFile::Close() {
    if (!file_)
        return false;
    const bool closed = std::fclose(file_.release()) == 0;
    return closed && !failed_;
}

}  // namespace tarvik
