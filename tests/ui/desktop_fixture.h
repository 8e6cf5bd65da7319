#pragma once
// The program as src/ui/main.cpp builds it: the Application over the Qt user interface with
// the shipped data folder, the connection dialogs, the command runner and the main window.
#include <QApplication>
#include <QTest>
#include <memory>

#include "app/application.h"
#include "ui/dialogs/connection_dialog.h"
#include "ui/window/command_runner.h"
#include "ui/window/main_window.h"
#include "ui/window/qt_user_interface.h"

namespace tarvik::test {

using ui::CommandRunner;
using ui::ConfigureConnectionDialogs;
using ui::MainWindow;
using ui::QtUserInterface;

struct Desktop {
    Desktop() {
        Application::Options options;
        options.base_folder = std::filesystem::path(TARVIK_SOURCE_DIR) / "resources";
        app = std::make_unique<Application>(ui, options);
        app->Initialise();
        ConfigureConnectionDialogs(*app, ui);
        runner = std::make_unique<CommandRunner>(*app);
        window = std::make_unique<MainWindow>(*app, *runner);
        ui.Attach(window.get());
        window->resize(1000, 700);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowExposed(window.get(), 5000);
    }
    ~Desktop() {
        window->CloseForQuit();
        ui.Attach(nullptr);
        window.reset();
        app->Shutdown();
    }

    QtUserInterface ui;
    std::unique_ptr<Application> app;
    std::unique_ptr<CommandRunner> runner;
    std::unique_ptr<MainWindow> window;
};

}  // namespace tarvik::test
