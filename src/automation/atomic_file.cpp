/*
 * Replaces a file's content in one step: the bytes go to a uniquely named sibling, which takes the
 * target's name only after it is fully written, given its mode, synced and closed. A guard object
 * owns the descriptor and the sibling, so an early return after its creation closes and deletes
 * it.
 */
#include "automation/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace tarvik::automation {

namespace {

// Closes the descriptor and removes the temporary file unless it was renamed into place.
class TempFile {
  public:
    explicit TempFile(std::string path_template) : path_(std::move(path_template)) {
        // mkstemp overwrites the trailing X characters in place, so path_ must be the object's own
        // writable string; afterwards it holds the real name.
        fd_ = mkstemp(path_.data());
        created_ = fd_ >= 0;
    }
    ~TempFile() {
        Close();
        if (created_ && !kept_)
            unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    bool Close() {
        if (fd_ < 0)
            return true;
        const int rc = close(fd_);
        fd_ = -1;
        return rc == 0;
    }
    void Keep() { kept_ = true; }

  private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool kept_ = false;
};

std::string Reason(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot create the folder " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Beside the target, because rename cannot cross file systems.
    TempFile temp(path.string() + ".XXXXXX");
    if (temp.fd() < 0) {
        error = Reason("cannot write", path, errno);
        return false;
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(temp.fd(), data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = Reason("cannot write", temp.path(), errno);
            return false;
        }
        // A write may take only part: of 10 bytes, 4 written leaves data 4 further on and left at
        // 6.
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // mkstemp creates the file with mode 0600. Mode and data are settled before the rename makes
    // them visible under the final name.
    if (fchmod(temp.fd(), 0644) != 0 || fsync(temp.fd()) != 0) {
        error = Reason("cannot write", temp.path(), errno);
        return false;
    }
    if (!temp.Close()) {
        error = Reason("cannot write", temp.path(), errno);
        return false;
    }
    if (rename(temp.path().c_str(), path.c_str()) != 0) {
        error = Reason("cannot replace", path, errno);
        return false;
    }
    // The temporary name is gone after the rename; without this the destructor would try to unlink
    // it.
    temp.Keep();
    return true;
}

}  // namespace tarvik::automation
