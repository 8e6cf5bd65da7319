#include "instrument/rt_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "support/rt_record_bytes.h"

namespace tarvik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::MakeRecord;

constexpr std::size_t kL = 130;

// Feeds the stream in pieces of the given size and returns the records found.
std::vector<Bytes> Frame(const Bytes& stream, std::size_t piece, std::size_t length = kL) {
    RTBuffer buffer(length);
    std::vector<Bytes> found;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        const std::size_t n = std::min(piece, stream.size() - at);
        buffer.Feed(stream.data() + at, n,
                    [&](const std::uint8_t* r) { found.emplace_back(r, r + length); });
    }
    return found;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(RTBuffer, FramesTheCasesOfTheTable) {
    const Bytes a = MakeRecord(kL, 1);
    const Bytes b = MakeRecord(kL, 2);
    Bytes off_by_one = MakeRecord(kL, 3);
    off_by_one[kL - 2] = static_cast<std::uint8_t>(off_by_one[kL - 2] + 1);
    Bytes no_sync = MakeRecord(kL, 4);
    no_sync[0] = 0xA4;

    struct Case {
        const char* name;
        Bytes stream;
        std::vector<Bytes> expected;
    };
    const std::vector<Case> cases = {
        {"one record", a, {a}},
        {"stray byte before a record", Concat({{0x17}, a}), {a}},
        {"stray sync byte before a record", Concat({{0xA5}, a}), {a}},
        {"checksum off by one, then a good record", Concat({off_by_one, b}), {b}},
        {"wrong sync byte", Concat({no_sync, a}), {a}},
        {"two records back to back", Concat({a, b}), {a, b}},
        {"a record cut short", Bytes(a.begin(), a.end() - 1), {}},
        {"text before the data", Concat({Bytes{'O', 'K', '\r', '\n'}, a, b}), {a, b}},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
            EXPECT_EQ(Frame(c.stream, piece), c.expected) << c.name << ", pieces of " << piece;
        }
    }
}

TEST(RTBuffer, KeepsReadingThroughNoiseLongerThanTheBuffer) {
    // Noise made of sync bytes and near-misses, many buffers long, then a record.
    Bytes stream;
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < 50 * kL; ++i) {
        stream.push_back(rng() % 3 == 0 ? 0xA5 : static_cast<std::uint8_t>(rng()));
    }
    const Bytes a = MakeRecord(kL, 11);
    stream.insert(stream.end(), a.begin(), a.end());

    RTBuffer buffer(kL);
    std::vector<Bytes> found;
    std::size_t offered = 0;
    while (offered < stream.size()) {
        auto space = buffer.FreeSpace();
        ASSERT_GT(space.size(), 0u);
        ASSERT_LE(space.size(), buffer.Capacity());
        const std::size_t n = std::min<std::size_t>({space.size(), stream.size() - offered, 97});
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(offered), n, space.begin());
        offered += n;
        buffer.Commit(n, [&](const std::uint8_t* r) { found.emplace_back(r, r + kL); });
    }
    // A random stretch can itself pass the checksum only with odds of 1 in 65536 per sync byte;
    // the seed above gives none, so exactly the real record must come out.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(buffer.BytesSkipped(), 50 * kL);
}

TEST(RTBuffer, FindsEveryRecordEmbeddedInNoise) {
    std::mt19937 rng(3);
    Bytes stream;
    std::vector<Bytes> sent;
    for (std::uint32_t i = 0; i < 300; ++i) {
        const std::size_t gap = rng() % (3 * kL);
        for (std::size_t g = 0; g < gap; ++g)
            stream.push_back(static_cast<std::uint8_t>(rng()));
        sent.push_back(MakeRecord(kL, 100 + i));
        stream.insert(stream.end(), sent.back().begin(), sent.back().end());
    }
    const auto found = Frame(stream, 333);
    // Every record sent is found, in order; a stray false positive would show as an extra.
    EXPECT_EQ(found, sent);
}

// The plain reading of the framing rule: at each position, a sync byte and a matching sum of
// the whole record make a record; anything else skips one byte.
std::vector<Bytes> ReferenceFrames(const Bytes& stream, std::size_t length) {
    std::vector<Bytes> found;
    std::size_t at = 0;
    while (at + length <= stream.size()) {
        const std::uint8_t* p = stream.data() + at;
        const auto sent = static_cast<std::uint16_t>(p[length - 2] | (p[length - 1] << 8));
        if (p[0] == kRecordLeadByte && InstrumentChecksum(p, length - 2) == sent) {
            found.emplace_back(p, p + length);
            at += length;
        } else {
            ++at;
        }
    }
    return found;
}

TEST(RTBuffer, RunsOfSyncBytesFrameAsThePlainRuleDoes) {
    // Sync bytes in long runs and among near-copies of records (one byte changed), so that
    // the checksum is tried at almost every position, across many compactions of the buffer.
    std::mt19937 rng(5);
    constexpr std::size_t kShort = 23;
    Bytes stream;
    for (std::uint32_t i = 0; i < 400; ++i) {
        const std::size_t run = rng() % (2 * kShort);
        stream.insert(stream.end(), run, kRecordLeadByte);
        Bytes r = MakeRecord(kShort, i);
        if (rng() % 3 == 0)
            r[1 + rng() % (kShort - 1)] ^= 0x10;
        stream.insert(stream.end(), r.begin(), r.end());
        if (rng() % 4 == 0)
            stream.push_back(static_cast<std::uint8_t>(rng()));
    }
    const auto expected = ReferenceFrames(stream, kShort);
    ASSERT_GT(expected.size(), 200u);
    for (std::size_t piece : {std::size_t{1}, std::size_t{13}, std::size_t{1000}})
        EXPECT_EQ(Frame(stream, piece, kShort), expected) << "pieces of " << piece;
}

TEST(RTBuffer, RefusesRecordsTooShortForSyncAndChecksum) {
    EXPECT_THROW(RTBuffer(2), std::invalid_argument);
    const Bytes r = MakeRecord(3, 0);
    EXPECT_EQ(Frame(r, 1, 3), std::vector<Bytes>{r});
}

}  // namespace
}  // namespace tarvik
