// Drawing speed of the graph window: a time-series graph of 5000 profiles with a left and a
// right series, a station graph of 100 stations with bars and a cell-profile graph of 100
// cells, each reloaded and drawn into its back buffer; the repaint, a copy of that buffer; and
// the station cross-section of 100 stations.
// Runs on the offscreen platform.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPainter>
#include <cmath>
#include <memory>
#include <vector>

#include "graphs/view/cross_section_view.h"
#include "graphs/view/graph_window.h"

namespace {

using tarvik::COrvProcessedData;
using tarvik::graphs::GraphWindow;

std::unique_ptr<COrvProcessedData> Profiles(int n) {
    auto data = std::make_unique<COrvProcessedData>();
    data->BuildFieldTables(0, 4, 3, 0);
    for (int p = 0; p < n; ++p) {
        data->AppendProfileRow(4);
        const auto k = static_cast<std::size_t>(p);
        data->ProfileColumn("ProfileNumber")->Set(k, p + 1);
        data->ProfileColumn("Temperature")->Set(k, 8.0 + std::sin(p * 0.01) * 3.0);
        data->ProfileColumn("WaterDepth")->Set(k, 2.0 + std::cos(p * 0.013));
    }
    return data;
}

// Temperature on the left and depth on the right over the profile number, 1600 x 500.
void ShowTimeSeries(GraphWindow& g) {
    g.SetDrawType(tarvik::graphs::kGraphProfiles);
    g.SetBottomParam("ProfileNumber");
    g.SetLeftParam("Temperature");
    g.SetRightParam("WaterDepth");
    g.SetLegendPosition(4);
    g.resize(1600, 500);
}

// n stations half a metre apart, each strip a quarter metre either side of its location.
void Stations(COrvProcessedData& data, int n) {
    data.BuildFieldTables(0, 4, 3, 0);
    data.EnsureStationRows(n, 4);
    for (int s = 0; s < n; ++s) {
        const auto k = static_cast<std::size_t>(s);
        const double x = 0.5 * s;
        data.StationColumn("StationNumber")->Set(k, s + 1);
        data.StationColumn("ProfileLocation")->Set(k, x);
        data.StationColumn("ProfileStart")->Set(k, x - 0.25);
        data.StationColumn("ProfileEnd")->Set(k, x + 0.25);
    }
}

void BM_TimeSeries5000ProfilesReloadAndDraw(benchmark::State& state) {
    auto data = Profiles(5000);
    GraphWindow g(*data, nullptr);
    ShowTimeSeries(g);
    for (auto _ : state) {
        g.Redraw(true);
        benchmark::DoNotOptimize(g.BackBuffer().constBits());
    }
}
BENCHMARK(BM_TimeSeries5000ProfilesReloadAndDraw)->Unit(benchmark::kMillisecond);

void BM_RepaintIsACopyOfTheBackBuffer(benchmark::State& state) {
    auto data = Profiles(5000);
    GraphWindow g(*data, nullptr);
    ShowTimeSeries(g);
    g.Redraw(true);
    QImage screen(1600, 500, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&screen);
        p.drawImage(0, 0, g.BackBuffer());
    }
}
BENCHMARK(BM_RepaintIsACopyOfTheBackBuffer)->Unit(benchmark::kMillisecond);

void BM_StationGraph100StationsWithBars(benchmark::State& state) {
    COrvProcessedData data;
    Stations(data, 100);
    for (std::size_t s = 0; s < 100; ++s)
        data.StationColumn("DischargeTotal")->Set(s, 0.2 + std::sin(s * 0.05));
    data.FindField("DischargeTotal")
        ->Settings()
        ->SetItem("DrawBars", tarvik::Variant(std::uint8_t{1}));
    GraphWindow g(data, nullptr);
    g.SetDrawType(tarvik::graphs::kGraphBursts);
    g.SetBottomParam("ProfileLocation");
    g.SetLeftParam("DischargeTotal");
    g.SetLegendPosition(4);
    g.resize(1600, 330);
    for (auto _ : state) {
        g.Redraw(true);
        benchmark::DoNotOptimize(g.BackBuffer().constBits());
    }
}
BENCHMARK(BM_StationGraph100StationsWithBars)->Unit(benchmark::kMillisecond);

void BM_CellProfileGraph100Cells(benchmark::State& state) {
    COrvProcessedData data;
    data.BuildFieldTables(0, 100, 3, 0);
    data.EnsureStationRows(1, 100);
    data.StationColumn("WaterDepth")->Set(0, 5.2);
    for (std::size_t r = 0; r < 100; ++r) {
        data.StationCells(0).Column("CellLocation")->Set(r, 0.1 + 0.05 * static_cast<double>(r));
        data.StationCells(0).Column("CorrectedSpeed")->Set(r, std::pow(1.0 - r / 110.0, 1 / 6.0));
    }
    GraphWindow g(data, nullptr);
    g.SetDrawType(tarvik::graphs::kGraphStationCells);
    g.SetBottomParam("CorrectedSpeed");
    g.SetLeftParam("CellLocation");
    g.resize(400, 500);
    for (auto _ : state) {
        g.Redraw(true);
        benchmark::DoNotOptimize(g.BackBuffer().constBits());
    }
}
BENCHMARK(BM_CellProfileGraph100Cells)->Unit(benchmark::kMillisecond);

// What one appended sample costs the full-transect page: the event reaches its three station
// graphs (100 stations), which reload and redraw; a station change reaches none of them.
void BM_SampleEventOnThreeStationGraphs(benchmark::State& state) {
    COrvProcessedData data;
    Stations(data, 100);
    for (std::size_t s = 0; s < 100; ++s) {
        const double x = static_cast<double>(s);
        data.StationColumn("PercentDischarge")->Set(s, 1.0 + std::sin(x * 0.03));
        data.StationColumn("MeanPrfSpeed")->Set(s, 0.5 + std::sin(x * 0.03) / 3.0);
        data.StationColumn("WaterDepth")->Set(s, 1.0 + std::sin(x * 0.03));
    }
    std::vector<std::unique_ptr<GraphWindow>> graphs;
    for (const char* left : {"PercentDischarge", "MeanPrfSpeed", "WaterDepth"}) {
        auto g = std::make_unique<GraphWindow>(data, nullptr);
        g->SetDrawType(tarvik::graphs::kGraphBursts);
        g->SetBottomParam("ProfileLocation");
        g->SetLeftParam(left);
        g->SetLegendPosition(4);
        g->resize(1100, 300);
        g->Redraw(true);
        graphs.push_back(std::move(g));
    }
    const int code = static_cast<int>(state.range(0));
    for (auto _ : state)
        data.Events().OnSampleDataEvent(code, 0, 0);
    state.counters["reloads"] = graphs[0]->ReloadCount() - 1;
}
BENCHMARK(BM_SampleEventOnThreeStationGraphs)
    ->Arg(tarvik::kEventSampleAppended)
    ->Arg(tarvik::kEventStationOrStage)
    ->Unit(benchmark::kMillisecond);

// The station cross-section of the results page with 100 stations: reloaded from the station
// table and drawn (strips, lines, axes, legend) into its back buffer.
void BM_CrossSection100StationsReloadAndDraw(benchmark::State& state) {
    COrvProcessedData data;
    constexpr int n = 100;
    Stations(data, n);
    for (int s = 0; s < n; ++s) {
        const auto k = static_cast<std::size_t>(s);
        data.StationColumn("WaterDepth")->Set(k, 2.0 * std::sin(3.14159 * s / (n - 1)));
        data.StationColumn("PercentDischarge")->Set(k, 100.0 / n * (1.0 + std::sin(s * 0.3)));
        data.StationColumn("IsEdge")->Set(k, s == 0 || s == n - 1 ? 1.0 : 0.0);
    }
    // The edges end the section at their locations.
    data.StationColumn("ProfileStart")->Set(0, 0.0);
    data.StationColumn("ProfileEnd")->Set(n - 1, 0.5 * (n - 1));
    data.SetSelectedStation(n / 2);
    tarvik::graphs::CrossSectionView view(
        data, [] { return std::string("Location"); }, [] { return false; });
    view.resize(1600, 400);
    for (auto _ : state) {
        view.Redraw(true);
        benchmark::DoNotOptimize(view.Picture().constBits());
    }
}
BENCHMARK(BM_CrossSection100StationsReloadAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
