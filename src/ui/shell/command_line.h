#pragma once
// The desktop program's command line: the two registration switches (after "-" or "/", any
// letter case), a measurement file to open, --demo, --data-dir, --help, --version and the
// start-time probe.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::ui {

enum class Registration { None, Register, Unregister };

struct CommandLine {
    Registration registration = Registration::None;
    std::optional<std::filesystem::path> file;
    bool demo = false;
    std::optional<std::filesystem::path> data_dir;
    // Ends the program once the Start page has been painted, printing the time it took.
    bool exit_after_first_paint = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> ignored;  // switches the program does not know
    std::string error;                 // not empty when the line could not be read
};

// The arguments without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text printed for --help and after an error.
std::string UsageText();

}  // namespace tarvik::ui
