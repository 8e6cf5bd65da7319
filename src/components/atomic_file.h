#pragma once
// Replacing a file so that a crash, a full disk or a pulled stick never leaves it half
// written: the bytes go to a temporary file in the same folder, which is flushed to disk and
// then renamed over the target. On failure the target is untouched and no temporary remains.
//
// The temporary of a file NAME is ".NAME.tmp-XXXXXX" (NAME cut to 200 bytes) and is locked
// (flock) while it is written. A process killed while saving leaves its temporary behind,
// unlocked; the next save of the same file removes such leftovers.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarvik {

class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    // Discards the temporary unless it was committed.
    ~AtomicFile();

    // Removes stale temporaries of the target, then creates and locks a new one.
    bool Open(const std::filesystem::path& target, std::string* error = nullptr);
    bool IsOpen() const { return fd_ >= 0; }
    // The temporary's descriptor, for writers that need their own stream on it (dup it).
    int fd() const { return fd_; }
    bool Write(std::string_view bytes, std::string* error = nullptr);
    // Flushes to disk, gives the temporary the mode of the file it replaces and renames it over
    // the target. On failure the temporary is removed and the target is untouched.
    bool Commit(std::string* error = nullptr);
    void Discard() noexcept;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temporary_; }

  private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
};

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// Uncached: the copy is written past the page cache where the file system allows it, for a
// copy nobody reads soon (a backup); it costs the same disk writes and no cache to fill,
// write back and free. Elsewhere, and for the last partial block, it is written as Cached.
enum class CopyCaching { Cached, Uncached };

// Replaces `to` with a copy of the file `from`, as WriteFileAtomically does, without holding
// the whole file in memory: the kernel copies where it can, else through a small buffer.
bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string* error = nullptr, CopyCaching caching = CopyCaching::Cached);
// The same from a file already open for reading (`from_fd`, read from its start; `from` names it
// in messages): the copy holds what that file holds, whatever has since been renamed over its
// name. On failure errno tells why.
bool CopyOpenFileAtomically(int from_fd, const std::filesystem::path& from,
                            const std::filesystem::path& to, std::string* error = nullptr,
                            CopyCaching caching = CopyCaching::Cached);

// True when `name` is a temporary this program makes for a file named `target_name`:
// "." + target_name (cut to 200 bytes) + ".tmp-" + six letters or digits.
bool IsTemporaryNameOf(std::string_view name, std::string_view target_name);

// Removes the unlocked temporaries of `target` left in its folder by a save that never
// finished; only regular files of this user. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& target);

// Reads a whole file; false when it cannot be opened or read, or is larger than max_bytes.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                   std::uintmax_t max_bytes = std::uintmax_t{1} << 30);

}  // namespace tarvik
