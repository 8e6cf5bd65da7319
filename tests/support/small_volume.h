#pragma once
// A small file system of its own at a folder of the test directory, for saves that meet a full
// disk or a read-only folder for real: a tmpfs mounted there (which needs root, as in CI). Where
// nothing can be mounted, Mounted() is false and the test skips.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarvik::test {

class SmallVolume {
  public:
    SmallVolume(std::filesystem::path folder, std::size_t bytes) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", folder_.c_str(), "tmpfs",
                                               MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallVolume() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;

    bool Mounted() const { return mounted_; }
    const std::filesystem::path& Folder() const { return folder_; }

    // Takes every free page with a file of its own; true when the volume is then full.
    bool Fill() {
        std::ofstream filler(Filler(), std::ios::binary | std::ios::app);
        const std::string page(4096, '\0');
        for (int i = 0; i < 1 << 20 && filler.write(page.data(), page.size()).flush(); ++i) {
        }
        return !filler;
    }
    void MakeRoom() { std::filesystem::remove(Filler()); }

    // The whole volume read-only (or writable again), as a write-protected card.
    bool SetReadOnly(bool on) {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (on ? MS_RDONLY : 0);
        return mounted_ && ::mount("tmpfs", folder_.c_str(), "tmpfs", flags, nullptr) == 0;
    }

  private:
    std::filesystem::path Filler() const { return folder_ / ".filler"; }

    std::filesystem::path folder_;
    bool mounted_ = false;
};

}  // namespace tarvik::test
