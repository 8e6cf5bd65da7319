// tarvik-cli: the measurement program's work without a window.
// Exit status: 0 success, 1 failure, 2 wrong usage, 3 (check) a quality finding is an alert.
#include <CLI/CLI.hpp>

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "commands.h"
#include "components/program_version.h"

int main(int argc, char** argv) {
    CLI::App app{"Tarvik command-line tool: river discharge measurements without a window"};
    app.set_version_flag("--version", std::string("tarvik-cli ") + tarvik::kProgramVersion,
                         "Print the program's version and exit");
    app.require_subcommand(1);
    int status = 0;
    tarvik::cli::AddSettingsCommand(app, status);
    tarvik::cli::AddRatingCommand(app, status);
    tarvik::cli::AddInfoCommand(app, status);
    tarvik::cli::AddCheckCommand(app, status);
    tarvik::cli::AddExportCommand(app, status);
    tarvik::cli::AddReportCommand(app, status);
    tarvik::cli::AddReprocessCommand(app, status);
    tarvik::cli::AddLeaveOutCommand(app, status);
    tarvik::cli::AddSimulateCommand(app, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    } catch (const std::exception& e) {
        // An outside component's failure (settings collection, storage) ends the command.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return status;
}
