// AppendSample during collection: each sample is checked, converted and followed by a pass over
// every profile, so its cost grows with the profiles already held.
#include <benchmark/benchmark.h>

#include <memory>

#include "instrument/sample_record.h"
#include "processing/orv_processed_data.h"

namespace {

using namespace tarvik;

constexpr int kBeams = 4;
constexpr int kCells = 50;

std::unique_ptr<COrvProcessedData> MakeDocument() {
    auto system = Collection::Create();
    system->CreateNode("Conf")->SetItem("NumberOfBeams", Variant(std::uint8_t{kBeams}));
    system->At("Conf")->SetItem("SoftwareVersion", Variant(std::uint8_t{90}));
    system->CreateNode("Setup")->SetItem("NumberOfCells", Variant(std::int32_t{kCells}));
    system->CreateNode("Options")->SetItem("BottomTrack", Variant(std::uint8_t{2}));
    auto data = std::make_unique<COrvProcessedData>();
    data->SetInstrumentTrees(system, Collection::Create());
    data->Reset();
    const auto& c = data->Configuration();
    data->BuildFieldTables(0, static_cast<std::size_t>(c.CellRows()), c.beams, c.bottomTrackMode);
    data->StartStation();
    return data;
}

std::vector<std::uint8_t> Record(const RecordConfiguration& c) {
    SampleRecord r;
    r.btStatus = 1;
    r.btDepth = {500, 510, 520, 530};
    r.velocity.assign(kBeams, std::vector<std::int16_t>(kCells, 321));
    r.stdError.assign(kBeams, std::vector<std::uint8_t>(kCells, 12));
    r.amplitude.assign(kBeams, std::vector<std::uint8_t>(kCells, 90));
    return EncodeSampleRecord(r, c);
}

// Appends samples to a document already holding state.range(0) profiles (it grows by the
// iteration count, kept small against the held profiles).
void BM_AppendSample(benchmark::State& state) {
    auto data = MakeDocument();
    const auto record = Record(data->Configuration());
    for (int i = 0; i < state.range(0); ++i)
        data->AppendSample(record);
    for (auto _ : state)
        data->AppendSample(record);
    state.SetLabel("4 beams x 50 cells");
}
BENCHMARK(BM_AppendSample)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(50)
    ->Unit(benchmark::kMicrosecond);

// Growing without limit: the amortised cost of rows and cell tables being added.
void BM_AppendSampleGrowing(benchmark::State& state) {
    auto data = MakeDocument();
    const auto record = Record(data->Configuration());
    for (auto _ : state) {
        if (data->ProfileCount() >= 2000) {
            state.PauseTiming();
            data = MakeDocument();
            state.ResumeTiming();
        }
        data->AppendSample(record);
    }
}
BENCHMARK(BM_AppendSampleGrowing)->Unit(benchmark::kMicrosecond);

// The n-th sample of a station (n = state.range(0)) after a start edge, as a collection sees
// it: the station's earlier samples are held, the document otherwise as the append left it.
// The last sample of a long station should cost about what its first does.
void BM_StationSampleAt(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<COrvProcessedData> data;  // freed while the clock is stopped
    for (auto _ : state) {
        state.PauseTiming();
        data = MakeDocument();
        data->Stations().clear();
        data->Inputs().isEdge = 1;
        data->AppendEdgeProfile();
        data->Inputs().isEdge = 0;
        data->Inputs().profileLocation = 2.0;
        data->StartStation();
        const auto record = Record(data->Configuration());
        for (int i = 1; i < n; ++i)
            data->AppendSample(record);
        state.ResumeTiming();
        data->AppendSample(record);
        state.counters["profiles"] = data->ProfileCount();
    }
    state.SetLabel("4 beams x 50 cells");
}
BENCHMARK(BM_StationSampleAt)
    ->Arg(1)
    ->Arg(2)
    ->Arg(240)
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

// A record that fails its checksum costs only the check.
void BM_DropBadRecord(benchmark::State& state) {
    auto data = MakeDocument();
    auto record = Record(data->Configuration());
    record.back() ^= 1;
    for (auto _ : state)
        data->AppendSample(record);
    benchmark::DoNotOptimize(data->ProfileCount());
}
BENCHMARK(BM_DropBadRecord);

}  // namespace
