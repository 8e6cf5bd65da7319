#include "components/storage/stream_checksums.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "components/storage/storage_name.h"

namespace tarvik {

namespace {

constexpr std::uint16_t kLayoutVersion = 1;
constexpr std::uint16_t kAlgorithmCrc32 = 1;

// Table k gives the checksum of a byte followed by k zero bytes, so that eight bytes are taken
// in one step (a byte at a time, saving and opening spent most of their time here).
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables MakeCrcTables() {
    CrcTables t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (std::size_t k = 1; k < t.size(); ++k)
        for (std::size_t n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
    return t;
}

constexpr CrcTables kCrcTables = MakeCrcTables();

#if defined(__x86_64__)
#define TARVIK_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

__m128i Load16(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// x multiplied by the two halves of k, folded onto the next 16 bytes.
TARVIK_FOLD_TARGET inline __m128i Fold16(__m128i x, __m128i k, __m128i next) {
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// Carry-less multiplication folds 64 bytes a step, four 16-byte lanes at once, then the lanes
// into one and the 128 bits into the 32-bit remainder (Barrett reduction); the constants are
// powers of x modulo the polynomial, bit-reflected as the table's. Same values as the table.
// Takes and gives the inverted state; `n` at least 64 and a multiple of 16.
TARVIK_FOLD_TARGET std::uint32_t FoldCrc32(const unsigned char* p, std::size_t n,
                                           std::uint32_t crc) {
    alignas(16) static constexpr std::uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static constexpr std::uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static constexpr std::uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static constexpr std::uint64_t poly[] = {0x01db710641, 0x01f7011641};
    __m128i x1 = _mm_xor_si128(Load16(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load16(p + 16);
    __m128i x3 = Load16(p + 32);
    __m128i x4 = Load16(p + 48);
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    p += 64;
    n -= 64;
    for (; n >= 64; p += 64, n -= 64) {
        x1 = Fold16(x1, k, Load16(p));
        x2 = Fold16(x2, k, Load16(p + 16));
        x3 = Fold16(x3, k, Load16(p + 32));
        x4 = Fold16(x4, k, Load16(p + 48));
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = Fold16(x1, k, x2);
    x1 = Fold16(x1, k, x3);
    x1 = Fold16(x1, k, x4);
    for (; n >= 16; p += 16, n -= 16)
        x1 = Fold16(x1, k, Load16(p));

    // 128 bits to 64.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, low32);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k, 0x00), x2);
    // Barrett reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2 = _mm_and_si128(x1, low32);
    x2 = _mm_clmulepi64_si128(x2, k, 0x10);
    x2 = _mm_and_si128(x2, low32);
    x2 = _mm_clmulepi64_si128(x2, k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool CanFoldCrc32() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}
#endif

std::uint32_t LoadLe32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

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
    const auto& t = kCrcTables;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    crc = ~crc;
#if defined(__x86_64__)
    if (n >= 64 && CanFoldCrc32()) {
        const std::size_t whole = n & ~std::size_t{15};
        crc = FoldCrc32(p, whole, crc);
        p += whole;
        n -= whole;
    }
#endif
    for (; n >= 8; p += 8, n -= 8) {
        const std::uint32_t lo = LoadLe32(p) ^ crc;
        const std::uint32_t hi = LoadLe32(p + 4);
        crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^
              t[4][lo >> 24] ^ t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^
              t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
    }
    for (; n > 0; ++p, --n)
        crc = t[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
    return ~crc;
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
