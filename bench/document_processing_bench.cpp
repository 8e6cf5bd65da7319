// Processing speed on the data document itself: a generated measurement of 40 stations of 60
// profiles (100 cells plus the shallow-water cell, 3 beams, bottom-track mode 2) reprocessed
// whole against a plain copy of its raw tables (with the file's setup for every station, and
// with each station's own), one appended sample as it grows, the quality checks of the
// processed measurement (to be set against the whole reprocessing), and the accept of a
// station at 10 and at 100 stations.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "processing/document_processing.h"
#include "processing/extrapolation_fit.h"
#include "processing/orv_processed_data.h"
#include "processing/quality.h"
#include "processing/quality_limits.h"
#include "test_data/synthetic_measurement.h"

namespace {

using namespace tarvik;

SyntheticOptions Shape() {
    SyntheticOptions o;
    o.stations = 40;
    o.profilesPerStation = 60;
    o.cells = 100;
    o.beams = 3;
    o.bottomTrackMode = 2;
    o.edges = false;
    return o;
}

// A document with the generated profiles as its raw tables (processed tables not yet filled).
std::unique_ptr<COrvProcessedData> MakeDocument(SyntheticMeasurement& m) {
    const ProcessingParams& p = m.Params();
    auto system = Collection::Create();
    auto conf = system->CreateNode("Conf");
    conf->SetItem("NumberOfBeams", Variant(static_cast<std::uint8_t>(p.beams)));
    conf->SetItem("SlantAngle", Variant(std::int32_t{250}));
    auto setup = system->CreateNode("Setup");
    setup->SetItem("NumberOfCells", Variant(static_cast<std::int32_t>(p.cells)));
    setup->SetItem("CellSizeInCm", Variant(std::int32_t{10}));
    setup->SetItem("BlankingDistanceInCm", Variant(std::int16_t{10}));
    setup->SetItem("CoordinateSystem", Variant(std::uint8_t{2}));
    setup->SetItem("TemperatureMode", Variant(std::uint8_t{1}));
    setup->SetItem("UserTemperature", Variant(8.0));
    auto oper = system->CreateNode("Oper");
    oper->SetItem("BlankLenCohInCm", Variant(std::int32_t{3}));
    oper->SetItem("PlenCohInCm", Variant(std::int32_t{4}));
    oper->SetItem("SampLenCohInCm", Variant(std::int32_t{6}));
    oper->SetItem("PlagCoh", Variant(std::int32_t{50}));
    system->CreateNode("Options")->SetItem("BottomTrack",
                                           Variant(static_cast<std::uint8_t>(p.bottomTrackMode)));
    system->CreateNode("Other")->SetItem("ApplicationVersion", Variant("1.20"));
    auto settings = Collection::Create();
    auto processing = settings->CreateNode("Processing");
    processing->SetItem("MagneticDeclination", Variant(3.5));
    processing->SetItem("VelocityReference", Variant(std::uint8_t{1}));
    processing->SetItem("TemperatureCorrectionMode", Variant(std::uint8_t{1}));
    auto site = settings->CreateNode("SiteInformation");
    site->SetItem("TransectAzimuthInDegrees", Variant(80.0));
    site->SetItem("RatedDischargeInM3", Variant(60.0));

    auto d = std::make_unique<COrvProcessedData>();
    d->SetInstrumentTrees(system, settings);
    d->Reset();
    const int rows = p.CellRows();
    d->BuildFieldTables(0, static_cast<std::size_t>(rows), p.beams, p.bottomTrackMode);

    const MemoryStore& s = m.Store();
    const auto& rawProfiles = s.RawProfileTable();
    for (int k = 0; k < s.ProfileCount(); ++k) {
        d->AppendProfileRow(static_cast<std::size_t>(rows));
        for (const FieldSlot& f : s.ProfileLayout().Fields()) {
            for (int c = 0; c < f.columns; ++c) {
                DoubleArray* a = d->RawProfiles().Column(f.name, c);
                if (!a)
                    continue;
                const std::size_t col = static_cast<std::size_t>(f.firstColumn + c);
                a->Set(static_cast<std::size_t>(k), rawProfiles.v[col][static_cast<std::size_t>(k)],
                       rawProfiles.m[col][static_cast<std::size_t>(k)]);
            }
        }
        const auto& cells = s.RawCellTables()[static_cast<std::size_t>(k)];
        for (const FieldSlot& f : s.CellLayout().Fields()) {
            for (int c = 0; c < f.columns; ++c) {
                DoubleArray* a = d->RawCells(k).Column(f.name, c);
                if (!a)
                    continue;
                const std::size_t at = static_cast<std::size_t>((f.firstColumn + c) * rows);
                const std::size_t n = static_cast<std::size_t>(rows);
                std::memcpy(a->Data(), cells.v.data() + at, n * sizeof(double));
                std::memcpy(a->Mask(), cells.m.data() + at, n);
            }
        }
    }
    for (const StationRange& r : s.Stations())
        d->Stations().push_back({r.start, r.end, r.location});
    d->SetSelectedStation(d->StationCount());
    d->EnsureStationRows(d->StationCount(), static_cast<std::size_t>(rows));
    return d;
}

std::size_t RawBytes(COrvProcessedData& d) {
    std::size_t n = 0;
    auto add = [&n](CColumnTable& t) {
        for (int c = 0; c < t.ColumnCount(); ++c)
            n += t.Entry(c).data.Count() * 9;
    };
    add(d.RawProfiles());
    for (int p = 0; p < d.ProfileCount(); ++p)
        add(d.RawCells(p));
    return n;
}

// A plain copy of the same bytes as the document's raw profile and cell tables.
void BM_DocumentCopyRawTables(benchmark::State& state) {
    SyntheticMeasurement m(Shape());
    m.CollectAll();
    auto d = MakeDocument(m);
    std::vector<const DoubleArray*> from;
    auto collect = [&from](CColumnTable& t) {
        for (int c = 0; c < t.ColumnCount(); ++c)
            from.push_back(&t.Entry(c).data);
    };
    collect(d->RawProfiles());
    for (int p = 0; p < d->ProfileCount(); ++p)
        collect(d->RawCells(p));
    std::vector<std::vector<double>> values;
    std::vector<std::vector<std::uint8_t>> masks;
    for (const DoubleArray* a : from) {
        values.emplace_back(a->Count());
        masks.emplace_back(a->Count());
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < from.size(); ++i) {
            std::memcpy(values[i].data(), from[i]->Data(), from[i]->Count() * sizeof(double));
            std::memcpy(masks[i].data(), from[i]->Mask(), from[i]->Count());
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::DoNotOptimize(masks.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RawBytes(*d)));
    state.counters["profiles"] = d->ProfileCount();
}
BENCHMARK(BM_DocumentCopyRawTables)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 1: every station keeps the profiling setup it was measured with (read per station),
// as in a measurement made since stations keep one; 0: the file's setup for all, as before.
void BM_DocumentReprocessAll(benchmark::State& state) {
    SyntheticMeasurement m(Shape());
    m.CollectAll();
    auto d = MakeDocument(m);
    if (state.range(0) != 0)
        d->KeepStationSetups();
    for (auto _ : state) {
        // Taken for writing, the raw tables count as changed: every pass runs whole.
        (void)d->RawProfiles();
        d->ReprocessAll();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RawBytes(*d)));
    state.counters["profiles"] = d->ProfileCount();
}
BENCHMARK(BM_DocumentReprocessAll)
    ->ArgName("ownSetups")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A pass asked for again with nothing changed: what finding that out costs.
void BM_DocumentReprocessAllUnchanged(benchmark::State& state) {
    SyntheticMeasurement m(Shape());
    m.CollectAll();
    auto d = MakeDocument(m);
    d->ReprocessAll();
    for (auto _ : state) {
        d->ReprocessAll();
        benchmark::ClobberMemory();
    }
    state.counters["profiles"] = d->ProfileCount();
}
BENCHMARK(BM_DocumentReprocessAllUnchanged)->Unit(benchmark::kMicrosecond);

// The quality checks of the processed measurement, as a caller runs them after a pass; the
// figure to compare with BM_DocumentReprocessAll (same document).
void BM_DocumentQualityChecks(benchmark::State& state) {
    SyntheticMeasurement m(Shape());
    m.CollectAll();
    auto d = MakeDocument(m);
    d->ReprocessAll();
    const Collection program;
    std::size_t findings = 0;
    for (auto _ : state) {
        const auto f = CheckQuality(*d, program);
        findings = f.size();
        benchmark::DoNotOptimize(f.data());
    }
    state.counters["profiles"] = d->ProfileCount();
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_DocumentQualityChecks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The extrapolation fit review alone (composite profiles, every law tried), which the quality
// checks run and the extrapolation dialog runs when it opens.
void BM_ExtrapolationReview(benchmark::State& state) {
    SyntheticMeasurement m(Shape());
    m.CollectAll();
    auto d = MakeDocument(m);
    d->ReprocessAll();
    for (auto _ : state) {
        const ExtrapolationReview r = ReviewExtrapolation(*d);
        benchmark::DoNotOptimize(r.suggestedResidual);
    }
    const CompositeProfiles p = BuildCompositeProfiles(*d);
    state.counters["cells"] = p.openWater.Cells() + p.underIce.Cells();
}
BENCHMARK(BM_ExtrapolationReview)->Unit(benchmark::kMillisecond)->UseRealTime();

// n profiles, the latest station holding 40 of them, processed whole; with `journal`, the
// station panel's ten inputs written over every profile of every earlier station, as a real
// measurement holds them.
std::unique_ptr<COrvProcessedData> GrowingDocument(int total, bool journal) {
    const std::vector<int> sizes = GrowingStationSizes(total, 40, 60);
    SyntheticOptions o = Shape();
    o.stations = static_cast<int>(sizes.size());
    SyntheticMeasurement m(o);
    m.CollectStations(sizes);
    auto d = MakeDocument(m);
    static constexpr const char* kInputs[] = {
        "ProfileLocation", "UserWaterDepth", "GageHeight1", "GageHeight2", "VelCorrFactor",
        "SensorDepth",     "IceThickness",   "IceDepth",    "SlushDepth",  "SurfaceType"};
    for (int i = 0; journal && i + 1 < d->StationCount(); ++i) {
        const StationEntry& e = d->Stations()[static_cast<std::size_t>(i)];
        const int n = e.endProfile - e.startProfile + 1;
        for (const char* field : kInputs)
            d->SetStationValue(field, field[0] == 'P' ? e.location : 0.0, e.startProfile, n);
    }
    d->ReprocessAll();
    return d;
}

// Each iteration processes the last profile as a sample appended to the latest station.
void AppendOneSample(benchmark::State& state, bool journal) {
    auto d = GrowingDocument(static_cast<int>(state.range(0)), journal);
    for (auto _ : state) {
        ProcessAppendedSample(*d);
        benchmark::ClobberMemory();
    }
    state.counters["profiles"] = d->ProfileCount();
    state.counters["stations"] = d->StationCount();
}

void BM_DocumentAppendOneSample(benchmark::State& state) {
    AppendOneSample(state, false);
}
BENCHMARK(BM_DocumentAppendOneSample)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_DocumentAppendWithJournal(benchmark::State& state) {
    AppendOneSample(state, true);
}
BENCHMARK(BM_DocumentAppendWithJournal)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The accept of the latest station as the station panel makes it: its inputs written over its
// rows, the pass that follows and the station findings of the review the window keeps. With
// `whole`, the same from scratch, as an accept cost before: a pass over every profile and a
// fresh review. Stations of 60 profiles of 10 cells, as the simulator measures them: the
// figure at 100 stations against that at 10 is how an accept grows with the measurement.
void AcceptStation(benchmark::State& state, bool whole) {
    SyntheticOptions o = Shape();
    o.stations = static_cast<int>(state.range(0));
    o.cells = 10;
    SyntheticMeasurement m(o);
    m.CollectAll();
    auto d = MakeDocument(m);
    d->ReprocessAll();
    const QualityLimits limits = ReadQualityLimits(Collection());
    QualityReview review;
    (void)review.CheckStations(*d, limits);
    const StationEntry latest = d->Stations().back();
    const int n = latest.endProfile - latest.startProfile + 1;
    double depth = 1.0;
    std::size_t findings = 0;
    for (auto _ : state) {
        depth = depth == 1.0 ? 1.01 : 1.0;  // a change at every accept
        d->SetStationValue("UserWaterDepth", depth, latest.startProfile, n);
        if (whole)
            (void)d->RawProfiles();
        d->ReprocessAll();
        const auto f = whole ? CheckQuality(*d, limits) : review.CheckStations(*d, limits);
        findings = f.size();
        benchmark::DoNotOptimize(f.data());
    }
    state.counters["stations"] = d->StationCount();
    state.counters["findings"] = static_cast<double>(findings);
}

void BM_DocumentAcceptStation(benchmark::State& state) {
    AcceptStation(state, false);
}
BENCHMARK(BM_DocumentAcceptStation)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_DocumentAcceptStationFromScratch(benchmark::State& state) {
    AcceptStation(state, true);
}
BENCHMARK(BM_DocumentAcceptStationFromScratch)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
