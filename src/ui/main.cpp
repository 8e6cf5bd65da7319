// The desktop program: the registration switches, one instance per session, the window, the
// automation service and the optional demo instrument.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "automation/registration.h"
#include "automation/service.h"
#include "automation/single_instance.h"
#include "ui/frame/dialog_factory.h"
#include "ui/frame/first_paint_probe.h"
#include "ui/frame/main_window.h"
#include "ui/frame/qt_user_interface.h"
#include "ui/pages/results_page.h"
#include "ui/shell/command_line.h"
#include "ui/shell/data_folder.h"
#include "ui/shell/demo_instrument.h"
#include "ui/web/report_pdf.h"
#include "ui/window/command_runner.h"
#include "ui/window/status_indicator_window.h"

namespace {

// The link in /proc names the running binary whatever the working directory; argv[0] is the
// fallback and may be a relative path or a bare name.
std::filesystem::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(argv0) : self;
}

// Linux reports ru_maxrss in KiB, so no conversion is needed. It is the highest value so far, not
// the current use.
long PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Backups are written on a thread of their own; one that failed is told on the window's thread,
// once no command is at work.
void ReportBackupsOnWindowThread(tarvik::Application& app, QObject* window) {
    if (!app.ReportBackups())
        QTimer::singleShot(250, window,
                           [&app, window] { ReportBackupsOnWindowThread(app, window); });
}

// The window, the automation service and the event loop; returns the exit code.
int RunWindow(QApplication& qapp, const tarvik::ui::CommandLine& line,
              const std::filesystem::path& executable, const QElapsedTimer& started) {
    using namespace tarvik;
    using namespace tarvik::ui;
    std::optional<std::filesystem::path> file;
    if (line.file) {
        std::error_code ec;
        file = std::filesystem::absolute(*line.file, ec);
    }
    const automation::HandOff handoff = automation::HandOffToRunning(file);
    if (handoff == automation::HandOff::HandedOver)
        return 0;

    QtUserInterface ui;
    Application::Options options;
    options.base_folder = FindDataFolder(line.data_dir, executable);
    const auto indicator = std::make_shared<StatusIndicatorWindow>();
    options.indicator = indicator;
    Application app(ui, options);
    app.Initialise();
    ConfigureConnectionDialogs(app);

    DemoInstrument demo;
    if (line.demo && !demo.Start(app)) {
        std::cerr << "tarvik: " << demo.Error() << "\n";
        return 1;
    }

    CommandRunner runner(app);
    MainWindow window(app, runner);
    ui.Attach(&window);
    indicator->SetDefaultOwner(&window);
    if (demo.Running())
        window.Results().SetInstrumentMover([&demo](double x) { demo.MoveTo(x); });
    app.WorkSession().File().Backups().SetFinishedNotice([&app, &window] {
        QMetaObject::invokeMethod(
            &window, [&app, &window] { ReportBackupsOnWindowThread(app, &window); },
            Qt::QueuedConnection);
    });

    automation::Service service(
        app, [&runner](std::string_view text) { return runner.RunUnattended(text); },
        [&window] {
            window.showNormal();
            window.showMaximized();
            window.raise();
            window.activateWindow();
        });
    service.SetWindowOpener([&runner](std::string text) { runner.RunWhenIdle(std::move(text)); });
    if (handoff == automation::HandOff::NoBus) {
        std::cerr << "tarvik: no D-Bus session bus; running without the automation service\n";
    } else if (QString reason; !service.Register(&reason)) {
        std::cerr << "tarvik: the automation service is not available: " << reason.toStdString()
                  << "\n";
    }

    std::optional<FirstPaintProbe> probe;
    if (line.exit_after_first_paint) {
        probe.emplace(window, [&](const std::string& page) {
            std::printf("first paint after %.1f ms (%s), peak memory %ld KiB\n",
                        static_cast<double>(started.nsecsElapsed()) / 1e6, page.c_str(),
                        PeakMemoryKiB());
            std::fflush(stdout);
            QTimer::singleShot(0, &qapp, [&window] { window.CloseForQuit(); });
            QCoreApplication::quit();
        });
    }
    // Without a window manager (a bare X server, a kiosk) maximising does nothing: start at the
    // screen's size so the window is just as large there.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    if (file) {
        const std::string path = file->string();
        QTimer::singleShot(0, &window, [&runner, &probe, path] {
            runner.Run("OpenFile \"" + path + "\"");
            if (probe)
                probe->Arm();
        });
    } else if (probe) {
        probe->Arm();
    }
    const int rc = QApplication::exec();
    demo.RestoreSettings(app);
    app.Shutdown();
    // Every backup is written now: no notice may reach the window as it goes.
    app.WorkSession().File().Backups().SetFinishedNotice({});
    return rc;
}

// The report as a PDF without a window: before the single-instance hand-off (a running window
// would be given the file and no PDF made), with no automation service and no settings saved.
int RunReportPdf(const tarvik::ui::CommandLine& line, const std::filesystem::path& executable) {
    using namespace tarvik::ui;
    ReportPdfJob job;
    job.dataFolder = FindDataFolder(line.data_dir, executable);
    job.measurement = *line.report_file;
    job.pdf = *line.report_pdf;
    job.paper = ReportPaperNamed(line.paper);
    std::string error;
    if (!WriteReportPdf(job, &error)) {
        std::cerr << "tarvik: no report written: " << error << "\n";
        return 1;
    }
    return 0;
}

// One of the program's own pages as a PDF (the quick start guide), by the report's renderer.
int RunPagePdf(const tarvik::ui::CommandLine& line) {
    using namespace tarvik::ui;
    std::string error;
    if (!WritePagePdf(*line.page_file, *line.page_pdf, ReportPaperNamed(line.paper), &error)) {
        std::cerr << "tarvik: no PDF written: " << error << "\n";
        return 1;
    }
    return 0;
}

// A start that fails says why, in a box where a desktop start has no terminal to read.
void ReportStartFailure(const std::string& reason) {
    std::cerr << "tarvik: the program could not start: " << reason << "\n";
    QMessageBox::critical(
        nullptr, QStringLiteral("Tarvik"),
        QStringLiteral("Tarvik could not start:\n%1").arg(QString::fromStdString(reason)));
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    using namespace tarvik;
    using namespace tarvik::ui;

    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::cerr << line.error << "\n\n" << UsageText();
        return 2;
    }
    if (line.help) {
        std::cout << UsageText();
        return 0;
    }
    if (line.version) {
        std::cout << "tarvik " << kVersionString << "\n";
        return 0;
    }
    const std::filesystem::path executable = ExecutablePath(argv[0]);
    if (line.registration == Registration::Register)
        return automation::Register(executable);
    if (line.registration == Registration::Unregister)
        return automation::Unregister();
    for (const std::string& ignored : line.ignored)
        std::cerr << "tarvik: ignoring the unknown switch " << ignored << "\n";

    const bool headless = line.report_file || line.page_file;
    if (headless) {
        // Without a window: no display is needed, and the web engine draws without a GPU.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        // The engine's start-up summary is no news to a command line.
        if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
            qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    QApplication::setDesktopFileName(QStringLiteral("io.tarvik.Tarvik"));

    try {
        if (line.report_file)
            return RunReportPdf(line, executable);
        if (line.page_file)
            return RunPagePdf(line);
        return RunWindow(qapp, line, executable, started);
    } catch (const std::exception& e) {
        // Without a window nobody would close a box: the reason goes to standard error only.
        if (headless)
            std::cerr << "tarvik: no PDF written: " << e.what() << "\n";
        else
            ReportStartFailure(e.what());
    } catch (...) {
        if (headless)
            std::cerr << "tarvik: no PDF written: unknown error\n";
        else
            ReportStartFailure("unknown error");
    }
    return 1;
}
