// Processing speed on a generated measurement: reprocessing everything against a plain copy of
// the raw tables, and the cost of processing one appended sample as the measurement grows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "processing/processing_engine.h"
#include "test_data/synthetic_measurement.h"

namespace {

using tarvik::MemoryStore;
using tarvik::SyntheticMeasurement;
using tarvik::SyntheticOptions;

SyntheticOptions WholeMeasurement() {
    SyntheticOptions o;
    o.stations = 40;
    o.profilesPerStation = 60;  // 2400 profiles
    o.cells = 100;              // plus the shallow-water cell
    o.beams = 3;
    o.bottomTrackMode = 2;
    o.edges = false;
    return o;
}

// A plain copy of the same bytes as the raw profile and cell tables.
void BM_CopyRawTables(benchmark::State& state) {
    SyntheticMeasurement m(WholeMeasurement());
    m.CollectAll();
    const MemoryStore& s = m.Store();
    std::vector<std::vector<double>> dv;
    std::vector<std::vector<std::uint8_t>> dm;
    for (const auto& c : s.RawProfileTable().v)
        dv.emplace_back(c.size());
    for (const auto& c : s.RawProfileTable().m)
        dm.emplace_back(c.size());
    for (const auto& t : s.RawCellTables()) {
        dv.emplace_back(t.v.size());
        dm.emplace_back(t.m.size());
    }
    for (auto _ : state) {
        std::size_t i = 0;
        for (const auto& c : s.RawProfileTable().v)
            std::memcpy(dv[i++].data(), c.data(), c.size() * sizeof(double));
        for (const auto& t : s.RawCellTables())
            std::memcpy(dv[i++].data(), t.v.data(), t.v.size() * sizeof(double));
        i = 0;
        for (const auto& c : s.RawProfileTable().m)
            std::memcpy(dm[i++].data(), c.data(), c.size());
        for (const auto& t : s.RawCellTables())
            std::memcpy(dm[i++].data(), t.m.data(), t.m.size());
        benchmark::DoNotOptimize(dv.data());
        benchmark::DoNotOptimize(dm.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.RawBytes()));
    state.counters["profiles"] = s.ProfileCount();
}
BENCHMARK(BM_CopyRawTables)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReprocessAll(benchmark::State& state) {
    SyntheticMeasurement m(WholeMeasurement());
    m.CollectAll();
    MemoryStore& s = m.Store();
    for (auto _ : state) {
        tarvik::ComputeProfilesAndStations(s, m.Params(), 0, s.ProfileCount());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.RawBytes()));
    state.counters["profiles"] = s.ProfileCount();
}
BENCHMARK(BM_ReprocessAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// A measurement of n profiles whose latest station holds 40 of them, processed; each iteration
// processes its last profile as an appended sample.
void BM_AppendOneSample(benchmark::State& state) {
    const int total = static_cast<int>(state.range(0));
    SyntheticOptions o = WholeMeasurement();
    const std::vector<int> sizes = tarvik::GrowingStationSizes(total, 40, 60);
    o.stations = static_cast<int>(sizes.size());
    SyntheticMeasurement m(o);
    m.CollectStations(sizes);
    MemoryStore& s = m.Store();
    tarvik::ComputeProfilesAndStations(s, m.Params(), 0, s.ProfileCount());
    for (auto _ : state) {
        tarvik::ProcessAppendedProfile(s, m.Params());
        benchmark::ClobberMemory();
    }
    state.counters["profiles"] = s.ProfileCount();
    state.counters["stations"] = static_cast<double>(sizes.size());
}
BENCHMARK(BM_AppendOneSample)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// The same pass on a measurement small enough to stay in the caches: the cost of the
// computation alone, per profile.
void BM_ReprocessCached(benchmark::State& state) {
    SyntheticOptions o = WholeMeasurement();
    o.stations = 4;
    o.profilesPerStation = 10;
    SyntheticMeasurement m(o);
    m.CollectAll();
    MemoryStore& s = m.Store();
    for (auto _ : state) {
        tarvik::ComputeProfilesAndStations(s, m.Params(), 0, s.ProfileCount());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.ProfileCount());
}
BENCHMARK(BM_ReprocessCached)->Unit(benchmark::kMicrosecond);
}  // namespace
