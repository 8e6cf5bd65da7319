// The record framer over 64 MB of random noise with valid records embedded: bytes per second,
// and a check that every embedded record was found.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "instrument/rt_buffer.h"
#include "instrument/sample_record.h"

namespace {

constexpr std::size_t kStreamBytes = 64u << 20;
constexpr std::size_t kRecordLength = 80 + 18 + 4 * 3 * 20 + 2;

struct Stream {
    std::vector<std::uint8_t> bytes;
    std::size_t records = 0;
};

const Stream& NoisyStream() {
    static const Stream stream = [] {
        Stream s;
        s.bytes.reserve(kStreamBytes);
        std::mt19937_64 rng(1);
        while (s.bytes.size() + 8 * kRecordLength < kStreamBytes) {
            const std::size_t gap = rng() % (4 * kRecordLength);
            for (std::size_t i = 0; i < gap; ++i)
                s.bytes.push_back(static_cast<std::uint8_t>(rng()));
            std::vector<std::uint8_t> r(kRecordLength);
            r[0] = tarvik::kRecordLeadByte;
            for (std::size_t i = 1; i + 2 < kRecordLength; ++i)
                r[i] = static_cast<std::uint8_t>(rng());
            const std::uint16_t sum = tarvik::InstrumentChecksum(r.data(), kRecordLength - 2);
            r[kRecordLength - 2] = static_cast<std::uint8_t>(sum);
            r[kRecordLength - 1] = static_cast<std::uint8_t>(sum >> 8);
            s.bytes.insert(s.bytes.end(), r.begin(), r.end());
            ++s.records;
        }
        while (s.bytes.size() < kStreamBytes)
            s.bytes.push_back(static_cast<std::uint8_t>(rng()));
        return s;
    }();
    return stream;
}

void BM_FrameNoisyStream(benchmark::State& state) {
    const Stream& stream = NoisyStream();
    const std::size_t read_size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        tarvik::RTBuffer buffer(kRecordLength);
        std::size_t found = 0;
        for (std::size_t at = 0; at < stream.bytes.size(); at += read_size) {
            const std::size_t n = std::min(read_size, stream.bytes.size() - at);
            buffer.Feed(stream.bytes.data() + at, n, [&](const std::uint8_t*) { ++found; });
        }
        // Random noise may hold a chance record (1 in 65536 per stray sync byte); never fewer.
        if (found < stream.records)
            state.SkipWithError("a valid record was missed");
        state.counters["records"] = static_cast<double>(found);
        state.counters["embedded"] = static_cast<double>(stream.records);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(stream.bytes.size()));
}
BENCHMARK(BM_FrameNoisyStream)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

// A line that sends nothing but sync bytes (a stuck transmitter, a wrong baud rate): every
// position looks like the start of a record and must be rejected cheaply.
void BM_FrameSyncBytesOnly(benchmark::State& state) {
    constexpr std::size_t kLength = 80 + 18 + 4 * 3 * 100 + 2;  // 100 cells
    const std::vector<std::uint8_t> stream(16u << 20, tarvik::kRecordLeadByte);
    for (auto _ : state) {
        tarvik::RTBuffer buffer(kLength);
        std::size_t found = 0;
        for (std::size_t at = 0; at < stream.size(); at += 4096) {
            const std::size_t n = std::min<std::size_t>(4096, stream.size() - at);
            buffer.Feed(stream.data() + at, n, [&](const std::uint8_t*) { ++found; });
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_FrameSyncBytesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
