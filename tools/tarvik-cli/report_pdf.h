#pragma once
// The report as PDF from the command line: the desktop program's headless renderer
// (tarvik --report-pdf) run as a child, as the simulator is, so this tool needs no web engine.
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik::cli {

// The desktop program beside this one (installed) or in the build tree, else "tarvik" on the
// PATH.
std::filesystem::path FindDesktopProgram();

// Runs `tarvik --report-pdf measurement pdf [--paper paper]`; its messages go to standard
// error. True when it wrote the PDF.
bool RenderReportPdf(const std::filesystem::path& measurement, const std::filesystem::path& pdf,
                     const std::string& paper);

// The .tds files directly in the folder, sorted by name.
std::vector<std::filesystem::path> MeasurementFilesIn(const std::filesystem::path& folder);

}  // namespace tarvik::cli
