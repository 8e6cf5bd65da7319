/*
 * Gathers text in memory, passes it to the atomic file in chunks, and lets Close choose between
 * commit and discard.
 */
#include "export/orv_exporter_file.h"

namespace tarvik {
namespace {
constexpr std::size_t kChunk = 64 * 1024;
}

bool ExportFile::Create(const std::filesystem::path& path) {
    pending_.clear();
    failed_ = false;
    return file_.Open(path);
}

void ExportFile::Write(std::string_view text) {
    if (!file_.IsOpen() || text.empty())
        return;
    pending_.append(text);
    if (pending_.size() >= kChunk)
        Flush();
}

void ExportFile::Line(std::string_view text) {
    Write("\r\n");
    Write(text);
}

void ExportFile::Flush() {
    // After one failure later chunks are dropped, and the flag holds until Close sees it or Create
    // resets it.
    if (!failed_ && !file_.Write(pending_))
        failed_ = true;
    pending_.clear();
}

bool ExportFile::Close() {
    if (!file_.IsOpen())
        return false;
    Flush();
    if (failed_) {
        file_.Discard();
        return false;
    }
    return file_.Commit();
}

}  // namespace tarvik
