// What a crew waits for when it accepts a station: the whole-file save of the measurement and
// its read-only backup copy, at 10, 100 and 250 stations of 60 profiles (10 cells and the
// shallow-water cell, as the simulator's files have), against durable writes of the same bytes
// in the same run: the file's bytes and the backup's, each written, flushed to disk and renamed
// into place as a save commits. The target: accept <= 1.5x those writes. window_ms is the part
// of the accept spent on the calling (window) thread; the backup is written after it returns.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "file/work_session.h"
#include "support/bench_files.h"
#include "test_data/measurement_file_sample.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using tarvik::bench::Flush;
using tarvik::bench::Seconds;

const fs::path& Folder() {
    static const tarvik::bench::TempFolder folder("tarvik_accept_");
    return folder.Path();
}

tarvik::WorkSession& Measurement(int stations) {
    static std::map<int, std::unique_ptr<tarvik::WorkSession>> built;
    auto& session = built[stations];
    if (!session) {
        session = std::make_unique<tarvik::WorkSession>();
        tarvik::SampleMeasurementOptions o;
        o.stations = stations;
        o.profilesPerStation = 60;
        o.cells = 10;
        tarvik::BuildSampleMeasurement(*session, o);
    }
    return *session;
}

void BM_AcceptAgainstDurableWrite(benchmark::State& state) {
    const int stations = static_cast<int>(state.range(0));
    tarvik::WorkSession& session = Measurement(stations);
    const fs::path path = Folder() / ("accept" + std::to_string(stations) + ".tds");
    const fs::path plainFile = Folder() / "plain.tds";
    const fs::path plainBackup = Folder() / "plain.tvk";
    if (!session.File().SaveMeasurement(path.string(), true)) {
        state.SkipWithError("save failed");
        return;
    }
    session.File().WaitForBackups();
    const std::string bytes = tarvik::bench::PlainRead(path);
    double accept = 0.0, window = 0.0, durable = 0.0, durableFile = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!session.File().SaveMeasurement(path.string(), true))
            state.SkipWithError("save failed");
        const auto t1 = Clock::now();
        session.File().WaitForBackups();
        const auto t2 = Clock::now();
        tarvik::bench::PlainWrite(plainFile, bytes, Flush::FileAndFolder);
        const auto t3 = Clock::now();
        tarvik::bench::PlainWrite(plainBackup, bytes, Flush::FileAndFolder);
        const auto t4 = Clock::now();
        window += Seconds(t0, t1);
        accept += Seconds(t0, t2);
        durableFile += Seconds(t2, t3);
        durable += Seconds(t2, t4);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["accept_ms"] = 1000.0 * accept / n;
    state.counters["window_ms"] = 1000.0 * window / n;
    state.counters["durable_ms"] = 1000.0 * durable / n;
    state.counters["durable_file_ms"] = 1000.0 * durableFile / n;
    // The target, and what the crew waits for against the file's own write.
    state.counters["ratio"] = accept / durable;
    state.counters["window_ratio"] = window / durableFile;
}
BENCHMARK(BM_AcceptAgainstDurableWrite)
    ->Arg(10)
    ->Arg(100)
    ->Arg(250)
    ->ArgName("stations")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
