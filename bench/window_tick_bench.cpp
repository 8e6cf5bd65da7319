// The window's share of a collection timer tick with 100 stations on the results page: one
// sample appended (the event every appended sample raises), the page refreshed from the models,
// the station's profile graphs and the cross-section reloaded and drawn, the progress clock
// moved. The core's share (framing and appending the sample) has its own benchmarks.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <memory>

#include "app/application.h"
#include "processing/sample_data_event.h"
#include "test_data/measurement_file_sample.h"
#include "ui/frame/main_window.h"
#include "ui/frame/qt_user_interface.h"
#include "ui/pages/results_page.h"
#include "ui/shell/data_folder.h"
#include "ui/window/command_runner.h"

namespace {

using namespace tarvik;

void BM_TickWithAHundredStationsOnThePage(benchmark::State& state) {
    ui::QtUserInterface qt_ui;
    Application::Options options;
    options.base_folder = ui::FindDataFolder(std::nullopt, "/nonexistent/bin/tarvik");
    Application app(qt_ui, options);
    app.Initialise();
    ui::CommandRunner runner(app);
    ui::MainWindow window(app, runner);
    qt_ui.Attach(&window);
    window.resize(1600, 1000);
    window.show();

    SampleMeasurementOptions sample;
    sample.stations = 100;
    sample.profilesPerStation = 24;
    sample.cells = 40;
    BuildSampleMeasurement(app.WorkSession(), sample);
    app.Data().ReprocessAll();
    app.Window().ShowStationStage(3);
    app.Data().SetSelectedStation(50);
    app.Data().Events().OnSampleDataEvent(kEventDataSet, 0, 0);
    QApplication::processEvents();

    for (auto _ : state) {
        app.Data().Events().OnSampleDataEvent(kEventSampleAppended, 0, 0);
        window.Results().Tick();
        QApplication::processEvents();
    }
    qt_ui.Attach(nullptr);
    window.CloseForQuit();
}
BENCHMARK(BM_TickWithAHundredStationsOnThePage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
