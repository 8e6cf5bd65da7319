/*
 * Walks a compound file's directory tree with an explicit stack and refuses one that is too large
 * or too deep. Run() takes the sector size, the allocation table's location and the first
 * directory sector from the header. It gathers the table's sector numbers first, because Next()
 * looks up every link of the directory chain in them. The finished chain then turns entry numbers
 * into file offsets for CheckTree(). File contents are reached only through the caller's read
 * callback, one small piece at a time.
 */
#include "components/storage/directory_check.h"

#include <utility>
#include <vector>

#include "components/storage/storage_error.h"

namespace tarvik {
namespace {

constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFAu;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
constexpr std::size_t kEntrySize = 128;

std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

[[noreturn]] void Damaged(const char* what) {
    throw StorageError(StorageStatus::Damaged, std::string("compound file is damaged: ") + what);
}

class Scan {
  public:
    Scan(const ReadAt& read_at, std::uint64_t file_size) : read_at_(read_at), size_(file_size) {}

    void Run() {
        unsigned char header[512];
        if (size_ < sizeof header || !read_at_(0, header, sizeof header))
            Damaged("header");
        // The sector size is stored as a power of two: 9 means 512 bytes, 12 means 4096. The lower
        // bound of 7 gives 128-byte sectors, so CheckTree() has at least one entry per sector and
        // never divides by zero.
        const unsigned shift = static_cast<unsigned>(header[0x1E]) | header[0x1F] << 8;
        if (shift < 7 || shift > 16)
            Damaged("sector size");
        sector_ = std::uint64_t{1} << shift;
        sectors_ = size_ / sector_;  // an upper bound on the sectors after the header
        ReadFatSectorList(header);
        CheckTree(DirectorySectors(Le32(header + 0x30)));
    }

  private:
    std::uint64_t Offset(std::uint32_t sector) const {
        // The header takes the place of one sector, so with 512-byte sectors, sector 2 starts at
        // byte 1536. Widening to 64 bits first keeps large sector numbers from wrapping.
        return (std::uint64_t{sector} + 1) * sector_;
    }

    bool U32(std::uint64_t offset, std::uint32_t& value) const {
        unsigned char b[4];
        if (offset + 4 > size_ || !read_at_(offset, b, 4))
            return false;
        value = Le32(b);
        return true;
    }

    void ReadFatSectorList(const unsigned char* header) {
        const std::uint32_t count = Le32(header + 0x2C);
        // The table cannot fill more sectors than the file has, so this also bounds how far the
        // list below can grow.
        if (count > sectors_)
            Damaged("sector table size");
        // The header itself holds the first 109 table sectors; the last of them ends exactly at
        // byte 512.
        for (int i = 0; i < 109 && fat_sectors_.size() < count; ++i) {
            fat_sectors_.push_back(Le32(header + 0x4C + 4 * i));
        }
        // The last slot of each list sector links to the next one: a 512-byte sector holds 127
        // numbers and the link at byte 508.
        const std::uint64_t per_sector = sector_ / 4 - 1;
        std::uint32_t next = Le32(header + 0x44);
        for (std::uint64_t hops = 0; fat_sectors_.size() < count && next <= kMaxRegularSector;
             ++hops) {
            if (hops > sectors_)
                Damaged("sector table chain loops");
            const std::uint64_t base = Offset(next);
            for (std::uint64_t i = 0; i < per_sector && fat_sectors_.size() < count; ++i) {
                std::uint32_t entry = 0;
                if (!U32(base + 4 * i, entry))
                    Damaged("sector table chain");
                fat_sectors_.push_back(entry);
            }
            if (!U32(base + 4 * per_sector, next))
                Damaged("sector table chain");
        }
    }

    std::uint32_t Next(std::uint32_t sector) const {
        const std::uint64_t per_sector = sector_ / 4;
        const std::uint64_t index = sector / per_sector;
        std::uint32_t next = kNoEntry;
        // With 512-byte sectors a table sector holds 128 links, so the link of sector 300 is slot
        // 44 of table sector 2. A link that cannot be read counts as the end of the chain.
        if (index >= fat_sectors_.size() || fat_sectors_[index] > kMaxRegularSector ||
            !U32(Offset(fat_sectors_[index]) + 4 * (sector % per_sector), next)) {
            return kNoEntry;  // libgsf judges what a broken table means
        }
        return next;
    }

    std::vector<std::uint32_t> DirectorySectors(std::uint32_t first) const {
        std::vector<std::uint32_t> chain;
        for (std::uint32_t s = first; s <= kMaxRegularSector; s = Next(s)) {
            // Without this bound, a link back into the chain would keep the loop growing it
            // forever.
            if (chain.size() >= sectors_)
                Damaged("directory chain loops");
            chain.push_back(s);
        }
        return chain;
    }

    // Walks the entries the way libgsf recurses: through both siblings and, for storages,
    // the child.
    void CheckTree(const std::vector<std::uint32_t>& chain) const {
        const std::uint64_t per_sector = sector_ / kEntrySize;
        const std::uint64_t entries = chain.size() * per_sector;
        std::vector<bool> seen(entries, false);
        std::vector<std::pair<std::uint32_t, std::size_t>> stack{{0, 1}};
        std::size_t visited = 0;
        while (!stack.empty()) {
            const auto [id, depth] = stack.back();
            stack.pop_back();
            // Absent links hold a number beyond the last entry and drop out here. Entries already
            // seen are skipped too, so links that form a cycle cannot keep the walk going.
            if (id >= entries || seen[id])
                continue;
            seen[id] = true;
            if (++visited > kMaxDirectoryEntries || depth > kMaxDirectoryDepth) {
                throw StorageError(StorageStatus::TooLarge,
                                   "compound file directory is too large to read");
            }
            unsigned char entry[kEntrySize];
            const std::uint64_t at =
                Offset(chain[id / per_sector]) + (id % per_sector) * kEntrySize;
            if (at + kEntrySize > size_ || !read_at_(at, entry, kEntrySize))
                continue;
            const unsigned type = entry[0x42];
            // Siblings count as one level deeper, just like children, because the depth limit
            // stands for recursion and not for nesting of storages.
            for (std::size_t link : {0x44u, 0x48u})
                stack.emplace_back(Le32(entry + link), depth + 1);
            if (type == 1 || type == 5)
                stack.emplace_back(Le32(entry + 0x4C), depth + 1);
        }
    }

    // Held by reference, so the callback must outlive the scan; CheckDirectoryShape() runs the
    // scan while its parameter is still alive.
    const ReadAt& read_at_;
    std::uint64_t size_;
    std::uint64_t sector_ = 512;
    std::uint64_t sectors_ = 0;
    std::vector<std::uint32_t> fat_sectors_;
};

}  // namespace

void CheckDirectoryShape(const ReadAt& read_at, std::uint64_t file_size) {
    Scan(read_at, file_size).Run();
}

}  // namespace tarvik
