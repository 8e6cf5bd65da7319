#pragma once
// The file work the save and open benchmarks measure against: a folder of their own, and plain
// writes and reads of the same bytes a measurement file holds.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik::bench {

// A folder named prefix + the process id under the system's temporary folder, made at once and
// removed with what it holds when it goes.
class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// How far a plain write is made to last before it returns.
enum class Flush {
    None,           // left in the page cache
    File,           // the file's bytes on disk
    FileAndFolder,  // and the rename too, as a save commits
};

// The bytes written to a temporary beside the path and renamed over it.
void PlainWrite(const std::filesystem::path& path, const std::string& bytes, Flush flush);

// The file's bytes into buffer, grown to the file's size (a buffer used again is not faulted
// in again).
void PlainReadInto(const std::filesystem::path& path, std::vector<char>& buffer);
std::string PlainRead(const std::filesystem::path& path);

inline double Seconds(std::chrono::steady_clock::time_point a,
                      std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace tarvik::bench
