#include "components/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace tarvik {
namespace {

constexpr std::size_t kMaxStemBytes = 200;  // keeps the temporary's name below NAME_MAX
constexpr std::string_view kTag = ".tmp-";
constexpr std::size_t kSuffixLength = 6;
constexpr std::string_view kSuffixChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

void SetError(std::string* error, const std::string& what, int error_number) {
    if (error)
        *error = what + ": " + std::strerror(error_number);
}

std::string TemporaryPrefix(std::string_view target_name) {
    std::string prefix = ".";
    prefix += target_name.substr(0, kMaxStemBytes);
    prefix += kTag;
    return prefix;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Makes the rename itself durable.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Creates the temporary with mode 0666, so that the user's umask applies as to any new file
// (mkstemp would give 0600, and asking for the umask changes it for every thread).
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    const std::string prefix = TemporaryPrefix(target.filename().string());
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixChars.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (std::size_t i = 0; i < kSuffixLength; ++i)
            name.push_back(kSuffixChars[pick(random)]);
        const std::filesystem::path candidate = FolderOf(target) / name;
        const int fd =
            ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            temporary = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        Discard();
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Open(const std::filesystem::path& target, std::string* error) {
    Discard();
    std::error_code ec;
    // Replace what a link points at, not the link.
    target_ =
        std::filesystem::is_symlink(target, ec) ? std::filesystem::canonical(target, ec) : target;
    if (ec || target_.empty())
        target_ = target;
    temporary_.clear();
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (error)
            *error = "cannot create " + target.string() + ": not a regular file";
        errno = EACCES;
        return false;
    }
    RemoveStaleTemporaries(target_);
    fd_ = CreateTemporary(target_, temporary_);
    if (fd_ < 0) {
        const int err = errno;
        SetError(error, "cannot create a temporary file beside " + target.string(), err);
        errno = err;
        return false;
    }
    // Marks the temporary as in use, so that another save of the same file leaves it alone.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    return true;
}

bool AtomicFile::Write(std::string_view bytes, std::string* error) {
    if (fd_ < 0) {
        SetError(error, "cannot write " + target_.string(), EBADF);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            const int err = errno;
            if (err == EINTR)
                continue;
            SetError(error, "cannot write " + temporary_.string(), err);
            errno = err;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::Commit(std::string* error) {
    if (fd_ < 0) {
        SetError(error, "cannot write " + target_.string(), EBADF);
        return false;
    }
    if (::fsync(fd_) != 0) {
        const int err = errno;
        SetError(error, "cannot flush " + temporary_.string(), err);
        Discard();
        errno = err;
        return false;
    }
    // Keep the permissions of a file we replace.
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0)
        ::fchmod(fd_, st.st_mode & 07777);
    // Renamed while still locked, so no other save takes it for a leftover.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        SetError(error, "cannot replace " + target_.string(), err);
        Discard();
        errno = err;
        return false;
    }
    ::close(fd_);
    fd_ = -1;
    temporary_.clear();
    SyncFolder(FolderOf(target_));
    return true;
}

void AtomicFile::Discard() noexcept {
    if (fd_ < 0)
        return;
    ::unlink(temporary_.c_str());
    ::close(fd_);
    fd_ = -1;
    temporary_.clear();
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error) {
    AtomicFile file;
    return file.Open(path, error) && file.Write(bytes, error) && file.Commit(error);
}

namespace {

bool SetDirect(int fd, bool on) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

// A read-only mapping of a whole file, unmapped when it goes.
class FileMapping {
  public:
    FileMapping(int fd, std::size_t size)
        : size_(size),
          data_(size == 0 ? MAP_FAILED
                          : ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0)) {}
    ~FileMapping() {
        if (data_ != MAP_FAILED)
            ::munmap(data_, size_);
    }
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    bool IsMapped() const { return data_ != MAP_FAILED; }
    const char* data() const { return static_cast<const char*>(data_); }

  private:
    std::size_t size_;
    void* data_;
};

// Writes the mapped source to `out`, whole blocks direct from the mapping: the disk gets the
// file's cached pages with no copy made. The mapping is only ever read by the kernel, so a
// source cut short by another program fails the write instead of raising a signal here. A
// file system that refuses direct writes gets ordinary ones from where it stopped.
bool WriteUncached(const FileMapping& source, std::size_t size, AtomicFile& out,
                   std::string* error) {
    // A multiple of every logical block size in use, and of the page size.
    constexpr std::size_t kBlock = 4096;
    constexpr std::size_t kChunk = std::size_t{8} << 20;
    const std::size_t whole = size / kBlock * kBlock;
    std::size_t done = 0;
    if (whole != 0 && SetDirect(out.fd(), true)) {
        while (done < whole) {
            const ssize_t w =
                ::write(out.fd(), source.data() + done, std::min(kChunk, whole - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            done += static_cast<std::size_t>(w);
        }
        if (!SetDirect(out.fd(), false)) {
            SetError(error, "cannot write " + out.temporary().string(), errno);
            return false;
        }
    }
    return out.Write(std::string_view(source.data() + done, size - done), error);
}

// The whole source, written past the page cache; nullopt when it cannot be mapped (then
// nothing was written).
std::optional<bool> CopyUncached(int in, AtomicFile& out, std::string* error) {
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size == 0)
        return true;
    const FileMapping source(in, size);
    if (!source.IsMapped())
        return std::nullopt;
    return WriteUncached(source, size, out, error);
}

// The rest of the source from its current offset: the kernel copies where it can, else
// through a small buffer.
bool CopyCached(int in, AtomicFile& out, const std::filesystem::path& from, std::string* error) {
    bool kernel = true;
    std::vector<char> buffer;
    for (;;) {
        if (kernel) {
            const ssize_t n =
                ::copy_file_range(in, nullptr, out.fd(), nullptr, std::size_t{1} << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return true;
            const int err = errno;
            if (err == EINTR)
                continue;
            // Not between these files (another file system, an old kernel): both offsets are
            // where the copy stopped, so plain reads and writes go on from there.
            if (err == EXDEV || err == ENOSYS || err == EINVAL || err == EOPNOTSUPP ||
                err == EBADF) {
                kernel = false;
                continue;
            }
            SetError(error, "cannot copy " + from.string(), err);
            return false;
        }
        buffer.resize(std::size_t{1} << 20);
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetError(error, "cannot read " + from.string(), errno);
            return false;
        }
        if (n == 0)
            return true;
        if (!out.Write(std::string_view(buffer.data(), static_cast<std::size_t>(n)), error))
            return false;
    }
}

}  // namespace

bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string* error, CopyCaching caching) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetError(error, "cannot open " + from.string(), errno);
        return false;
    }
    const bool ok = CopyOpenFileAtomically(in, from, to, error, caching);
    const int err = errno;
    ::close(in);
    errno = err;
    return ok;
}

bool CopyOpenFileAtomically(int from_fd, const std::filesystem::path& from,
                            const std::filesystem::path& to, std::string* error,
                            CopyCaching caching) {
    if (::lseek(from_fd, 0, SEEK_SET) != 0) {
        SetError(error, "cannot read " + from.string(), errno);
        return false;
    }
    AtomicFile file;
    if (!file.Open(to, error))
        return false;
    std::optional<bool> copied;
    if (caching == CopyCaching::Uncached)
        copied = CopyUncached(from_fd, file, error);
    if (!(copied ? *copied : CopyCached(from_fd, file, from, error))) {
        // The temporary goes with `file`; what the copy met is the reason.
        const int err = errno;
        file.Discard();
        errno = err;
        return false;
    }
    return file.Commit(error);
}

bool IsTemporaryNameOf(std::string_view name, std::string_view target_name) {
    const std::string prefix = TemporaryPrefix(target_name);
    if (name.size() != prefix.size() + kSuffixLength || name.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : name.substr(prefix.size())) {
        if (kSuffixChars.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

int RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string target_name = target.filename().string();
    if (target_name.empty())
        return 0;
    const std::filesystem::path folder = FolderOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    const int dir_fd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!IsTemporaryNameOf(name, target_name))
            continue;
        struct stat before {};
        if (::fstatat(dir_fd, entry->d_name, &before, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(before.st_mode)) {
            continue;
        }
        const int fd = ::openat(dir_fd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // A temporary still locked belongs to a save in progress.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (::unlinkat(dir_fd, entry->d_name, 0) == 0)
                ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                   std::uintmax_t max_bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > max_bytes)
        return false;
    // One sized read: a character-at-a-time copy into a growing string costs more than the
    // disk on every backup.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;  // the file shrank while being read: keep what it now holds
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return ok;
}

}  // namespace tarvik
