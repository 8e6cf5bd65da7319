#include "components/storage/stream_checksums.h"

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <set>

#include "components/storage/storage_name.h"

namespace tarvik {

namespace {

constexpr std::uint16_t kLayoutVersion = 1;
constexpr std::uint16_t kAlgorithmCrc32 = 1;

void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

class LeReader {
  public:
    explicit LeReader(std::string_view bytes) : bytes_(bytes) {}
    bool Read(std::uint64_t& value, int bytes) {
        if (bytes_.size() - pos_ < static_cast<std::size_t>(bytes))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i]))
                     << (8 * i);
        pos_ += static_cast<std::size_t>(bytes);
        return true;
    }
    bool Text(std::string& text, std::size_t n) {
        if (bytes_.size() - pos_ < n)
            return false;
        text.assign(bytes_.substr(pos_, n));
        pos_ += n;
        return true;
    }
    std::size_t Left() const { return bytes_.size() - pos_; }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Every stream below the storage, depth first in stored order, but the list itself.
void Walk(
    const StorageReader& storage, const std::string& prefix, int depth,
    const std::function<void(const std::string&, const StorageReader&, const Element&)>& visit) {
    for (const Element& e : storage.Elements()) {
        const std::string path = prefix.empty() ? e.name : prefix + "/" + e.name;
        if (e.kind == ElementKind::Storage) {
            // The directory is a tree of bounded depth (checked on open); this bounds the
            // walk on its own as well.
            if (depth < 64)
                Walk(storage.OpenStorage(e.name), path, depth + 1, visit);
        } else if (!(prefix.empty() && SameElementName(e.name, kStreamChecksumsElement))) {
            visit(path, storage, e);
        }
    }
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
    // zlib's CRC-32 is the same checksum, several times faster than a table a byte (or eight
    // bytes) at a time: opening a measurement checks every byte of it.
    return static_cast<std::uint32_t>(
        crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

std::string EncodeStreamChecksums(const std::vector<StreamChecksum>& streams) {
    std::string out;
    PutLe(out, kLayoutVersion, 2);
    PutLe(out, kAlgorithmCrc32, 2);
    PutLe(out, streams.size(), 4);
    for (const StreamChecksum& s : streams) {
        PutLe(out, s.path.size(), 2);
        out += s.path;
        PutLe(out, s.size, 8);
        PutLe(out, s.crc, 4);
    }
    PutLe(out, Crc32(out), 4);
    return out;
}

std::optional<std::vector<StreamChecksum>> DecodeStreamChecksums(std::string_view bytes) {
    if (bytes.size() < 12)
        return std::nullopt;
    LeReader trailer(bytes.substr(bytes.size() - 4));
    std::uint64_t stored = 0;
    trailer.Read(stored, 4);
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    if (Crc32(body) != stored)
        return std::nullopt;
    LeReader in(body);
    std::uint64_t version = 0, algorithm = 0, count = 0;
    if (!in.Read(version, 2) || !in.Read(algorithm, 2) || !in.Read(count, 4) ||
        version != kLayoutVersion || algorithm != kAlgorithmCrc32)
        return std::nullopt;
    std::vector<StreamChecksum> out;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t length = 0, size = 0, crc = 0;
        StreamChecksum s;
        if (!in.Read(length, 2) || !in.Text(s.path, length) || !in.Read(size, 8) ||
            !in.Read(crc, 4))
            return std::nullopt;
        s.size = size;
        s.crc = static_cast<std::uint32_t>(crc);
        out.push_back(std::move(s));
    }
    if (in.Left() != 0)
        return std::nullopt;
    return out;
}

IntegrityCheck CheckStreamChecksums(const StorageReader& root) {
    IntegrityCheck check;
    const auto element = root.Find(kStreamChecksumsElement);
    if (!element)
        return check;
    check.state = StreamIntegrity::Differs;
    std::optional<std::vector<StreamChecksum>> listed;
    try {
        if (element->kind == ElementKind::Stream)
            listed = DecodeStreamChecksums(root.ReadStream(kStreamChecksumsElement));
    } catch (const StorageError&) {
        listed.reset();
    }
    if (!listed) {
        check.differing.push_back(kStreamChecksumsElement);
        return check;
    }
    // What the file holds now, by path without regard to case, as names are looked up.
    std::vector<std::pair<std::string, StreamChecksum>> present;
    try {
        Walk(root, "", 0,
             [&present](const std::string& path, const StorageReader& storage, const Element& e) {
                 StreamChecksum s{path, e.size, 0};
                 try {
                     const StreamChecksum read = storage.Checksum(e.name);
                     s.size = read.size;
                     s.crc = read.crc;
                 } catch (const StorageError&) {
                     s.size = ~std::uint64_t{0};  // unreadable: matches no list entry
                 }
                 present.emplace_back(ElementNameKey(path), std::move(s));
             });
    } catch (const StorageError&) {
        // A storage that cannot be listed: its streams count as missing below.
    }
    std::set<std::string> matched;
    for (const StreamChecksum& want : *listed) {
        const std::string key = ElementNameKey(want.path);
        const auto it = std::find_if(present.begin(), present.end(),
                                     [&key](const auto& p) { return p.first == key; });
        if (it == present.end() || it->second.size != want.size || it->second.crc != want.crc)
            check.differing.push_back(want.path);
        matched.insert(key);
    }
    for (const auto& [key, s] : present)
        if (matched.count(key) == 0)
            check.differing.push_back(s.path);
    if (check.differing.empty())
        check.state = StreamIntegrity::Verified;
    return check;
}

}  // namespace tarvik
