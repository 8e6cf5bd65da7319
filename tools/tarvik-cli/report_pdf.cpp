#include "report_pdf.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <system_error>

extern char** environ;

namespace tarvik::cli {

std::filesystem::path FindDesktopProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (const auto same = self.parent_path() / "tarvik"; std::filesystem::exists(same, ec))
            return same;
        for (auto dir = self.parent_path(); dir.has_relative_path(); dir = dir.parent_path()) {
            const auto built = dir / "src" / "ui" / "tarvik";
            if (std::filesystem::exists(built, ec))
                return built;
            if (std::filesystem::exists(dir / "CMakeCache.txt", ec))
                break;
        }
    }
    return "tarvik";
}

bool RenderReportPdf(const std::filesystem::path& measurement, const std::filesystem::path& pdf,
                     const std::string& paper) {
    const std::string program = FindDesktopProgram().string();
    std::vector<std::string> args{program, "--report-pdf", measurement.string(), pdf.string()};
    if (!paper.empty()) {
        args.push_back("--paper");
        args.push_back(paper);
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        std::cerr << "Cannot start " << program << ": " << std::generic_category().message(started)
                  << "\n";
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::filesystem::path> MeasurementFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() == ".tds" && it->is_regular_file(ec))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace tarvik::cli
