#include "support/bench_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace tarvik::bench {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix)
    : path_(fs::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

namespace {

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void PlainWrite(const fs::path& path, const std::string& bytes, Flush flush) {
    const fs::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (flush != Flush::None)
        ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), path.c_str());
    if (flush == Flush::FileAndFolder)
        SyncFolder(path.parent_path());
}

void PlainReadInto(const fs::path& path, std::vector<char>& buffer) {
    buffer.resize(fs::file_size(path));
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t done = 0;
    while (done < buffer.size()) {
        const auto n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string PlainRead(const fs::path& path) {
    std::vector<char> buffer;
    PlainReadInto(path, buffer);
    return std::string(buffer.begin(), buffer.end());
}

}  // namespace tarvik::bench
