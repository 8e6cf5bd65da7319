#pragma once
// The desktop program's command line: the two registration switches (after "-" or "/", any
// letter case), a measurement file to open, --demo, --data-dir, --help, --version, the
// headless report (--report-pdf, --paper) and the start-time probe.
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
    // Ends the program once the page it settles on (the Start page, or the data page of the
    // file given) has first been painted with its content, printing the time it took.
    bool exit_after_first_paint = false;
    // --report-pdf FILE.tds OUT.pdf: the measurement's report as a PDF, without a window.
    std::optional<std::filesystem::path> report_file;
    std::optional<std::filesystem::path> report_pdf;
    // --page-pdf PAGE.html OUT.pdf: one of the program's own pages (the quick start guide) as a
    // PDF, by the same renderer.
    std::optional<std::filesystem::path> page_file;
    std::optional<std::filesystem::path> page_pdf;
    std::string paper;  // --paper A4 | Letter for the report; empty for the default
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
