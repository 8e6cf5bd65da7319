#pragma once
// The command-line tool's subcommands. Each Add* registers one subcommand on the app; its
// callback sets the exit status (0 success, 1 failure) in `status`.
#include <CLI/CLI.hpp>

namespace tarvik::cli {

void AddSettingsCommand(CLI::App& app, int& status);
void AddRatingCommand(CLI::App& app, int& status);
void AddInfoCommand(CLI::App& app, int& status);
void AddExportCommand(CLI::App& app, int& status);
void AddReportCommand(CLI::App& app, int& status);
void AddReprocessCommand(CLI::App& app, int& status);
void AddSimulateCommand(CLI::App& app, int& status);

}  // namespace tarvik::cli
