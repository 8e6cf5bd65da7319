// Saving and reopening the 2400-profile measurement (40 stations × 60 profiles, 100 cells and
// the shallow-water cell, 3 beams, bottom-track mode 2), against writing and reading the same
// number of bytes as one plain file in the same run. The target: save + reopen within 3× of
// plain write + read. The plain write is flushed to disk as the save is (fsync); the unflushed
// figure is there for reference. With TARVIK_BENCH_OPEN_FILE set, the open is measured on that
// file instead (bench/open_file.sh passes a simulated measurement).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file/work_session.h"
#include "support/bench_files.h"
#include "test_data/measurement_file_sample.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using tarvik::bench::PlainRead;
using tarvik::bench::PlainReadInto;
using tarvik::bench::Seconds;

// The benchmarks' files, removed when the program ends.
const fs::path& Folder() {
    static const tarvik::bench::TempFolder folder("tarvik_bench_");
    return folder.Path();
}

tarvik::WorkSession& Measurement() {
    static tarvik::WorkSession session;
    static const bool built = [] {
        tarvik::BuildSampleMeasurement(session, {});
        return true;
    }();
    (void)built;
    return session;
}

// The file the open benchmarks read: the one named by TARVIK_BENCH_OPEN_FILE, else the sample
// measurement saved under name.
fs::path OpenFile(const char* name) {
    if (const char* given = std::getenv("TARVIK_BENCH_OPEN_FILE"); given && *given)
        return given;
    const fs::path path = Folder() / name;
    Measurement().File().SaveMeasurement(path.string(), false);
    return path;
}

void BM_SaveMeasurement(benchmark::State& state) {
    auto& session = Measurement();
    const std::string path = (Folder() / "save.tds").string();
    for (auto _ : state) {
        if (!session.File().SaveMeasurement(path, false))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}
BENCHMARK(BM_SaveMeasurement)->Unit(benchmark::kMillisecond);

void BM_LoadMeasurement(benchmark::State& state) {
    const std::string path = (Folder() / "load.tds").string();
    Measurement().File().SaveMeasurement(path, false);
    tarvik::WorkSession reader;
    for (auto _ : state) {
        if (!reader.File().LoadMeasurement(path))
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
    state.counters["profiles"] = reader.Data().ProfileCount();
}
BENCHMARK(BM_LoadMeasurement)->Unit(benchmark::kMillisecond);

// Loading with what follows it: field settings, reprocessing all profiles, the event.
void BM_OpenMeasurement(benchmark::State& state) {
    const std::string path = OpenFile("open.tds").string();
    tarvik::WorkSession reader;
    for (auto _ : state) {
        if (!reader.File().OpenMeasurement(path, nullptr))
            state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_OpenMeasurement)->Unit(benchmark::kMillisecond);

// The work session's open: the trial read that keeps the open file when the new one cannot be
// read, then the open itself. Against BM_OpenMeasurement it costs one BM_LoadMeasurement.
void BM_OpenFileEx(benchmark::State& state) {
    const std::string path = (Folder() / "open_ex.tds").string();
    Measurement().File().SaveMeasurement(path, false);
    tarvik::WorkSession reader;
    for (auto _ : state) {
        if (!reader.OpenFileEx(path, nullptr))
            state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_OpenFileEx)->Unit(benchmark::kMillisecond);

// Opening against its floor, in one run: reading the file's bytes into a buffer used again plus
// one pass over all its profiles, forced (the document just opened is processed: asked again
// the pass would find nothing changed and return). The target: opening within 2× of that.
void BM_OpenAgainstReadAndReprocess(benchmark::State& state) {
    const fs::path path = OpenFile("floor.tds");
    tarvik::WorkSession reader;
    std::vector<char> buffer;
    PlainReadInto(path, buffer);
    double open = 0.0, floor = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!reader.File().OpenMeasurement(path.string(), nullptr))
            state.SkipWithError("open failed");
        const auto t1 = Clock::now();
        PlainReadInto(path, buffer);
        benchmark::DoNotOptimize(buffer.data());
        // Taken for writing, the raw tables count as changed: the pass runs whole.
        (void)reader.Data().RawProfiles();
        reader.Data().ReprocessAll();
        const auto t2 = Clock::now();
        open += Seconds(t0, t1);
        floor += Seconds(t1, t2);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = 1000.0 * open / n;
    state.counters["read_reprocess_ms"] = 1000.0 * floor / n;
    state.counters["ratio"] = open / floor;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    state.counters["profiles"] = reader.Data().ProfileCount();
}
BENCHMARK(BM_OpenAgainstReadAndReprocess)->Unit(benchmark::kMillisecond)->Iterations(5);

// The target in one figure: (save + reopen) / (plain write + read) of the same bytes; the
// reopen is a real one, reprocessing included. With backup set, the save is the workflow's
// after each station: the file and its backup copy.
void BM_SaveReopenAgainstPlainFile(benchmark::State& state) {
    auto& session = Measurement();
    const fs::path path = Folder() / "ratio.tds";
    const fs::path plain = Folder() / "plain.bin";
    tarvik::WorkSession reader;
    const bool flush = state.range(0) != 0;
    const bool backup = state.range(1) != 0;
    double ours = 0.0, theirs = 0.0;
    std::size_t size = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        session.File().SaveMeasurement(path.string(), backup);
        reader.File().OpenMeasurement(path.string(), nullptr);
        const auto t1 = Clock::now();
        const std::string bytes = PlainRead(path);  // the same number of bytes
        size = bytes.size();
        const auto t2 = Clock::now();
        tarvik::bench::PlainWrite(plain, bytes,
                                  flush ? tarvik::bench::Flush::File : tarvik::bench::Flush::None);
        benchmark::DoNotOptimize(PlainRead(plain));
        const auto t3 = Clock::now();
        ours += Seconds(t0, t1);
        theirs += Seconds(t2, t3);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    state.counters["save_reopen_ms"] = 1000.0 * ours / n;
    state.counters["plain_ms"] = 1000.0 * theirs / n;
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_SaveReopenAgainstPlainFile)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->ArgNames({"plain_fsync", "backup"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
