#pragma once
// The command-line tool's subcommands. Each Add* registers one subcommand on the app; its
// callback sets the exit status (0 success, 1 failure; check: 3 when a finding is an alert) in
// `status`.
#include <CLI/CLI.hpp>

namespace tarvik::cli {

void AddSettingsCommand(CLI::App& app, int& status);
void AddRatingCommand(CLI::App& app, int& status);
void AddInfoCommand(CLI::App& app, int& status);
void AddCheckCommand(CLI::App& app, int& status);
void AddExportCommand(CLI::App& app, int& status);
void AddReportCommand(CLI::App& app, int& status);
void AddReprocessCommand(CLI::App& app, int& status);
void AddLeaveOutCommand(CLI::App& app, int& status);
void AddSimulateCommand(CLI::App& app, int& status);

}  // namespace tarvik::cli
