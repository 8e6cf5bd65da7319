#include "ui/shell/command_line.h"

#include <strings.h>

namespace tarvik::ui {
namespace {

bool SwitchIs(const std::string& arg, const char* name) {
    // A lone "-" or "/" is no switch. One leading character is skipped, so "/regserver" matches
    // but "--RegServer" does not.
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/'))
        return false;
    return strcasecmp(arg.c_str() + 1, name) == 0;
}

bool IsPaperName(const std::string& name) {
    return strcasecmp(name.c_str(), "A4") == 0 || strcasecmp(name.c_str(), "Letter") == 0;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (SwitchIs(arg, "UnregServer")) {
            line.registration = Registration::Unregister;
        } else if (SwitchIs(arg, "RegServer")) {
            line.registration = Registration::Register;
        } else if (arg == "--demo") {
            line.demo = true;
        } else if (arg == "--exit-after-first-paint") {
            line.exit_after_first_paint = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--data-dir" || arg.rfind("--data-dir=", 0) == 0) {
            if (arg == "--data-dir") {
                if (i + 1 >= args.size()) {
                    line.error = "--data-dir needs a folder";
                    return line;
                }
                line.data_dir = args[++i];
            } else {
                line.data_dir = arg.substr(11);
            }
        } else if (arg == "--report-pdf") {
            if (i + 2 >= args.size()) {
                line.error = "--report-pdf needs a measurement file and a PDF file";
                return line;
            }
            line.report_file = args[++i];
            line.report_pdf = args[++i];
        } else if (arg == "--page-pdf") {
            if (i + 2 >= args.size()) {
                line.error = "--page-pdf needs a page and a PDF file";
                return line;
            }
            line.page_file = args[++i];
            line.page_pdf = args[++i];
        } else if (arg == "--paper") {
            if (i + 1 >= args.size() || !IsPaperName(args[i + 1])) {
                line.error = "--paper needs A4 or Letter";
                return line;
            }
            line.paper = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Any other switch starts the program as usual.
            line.ignored.push_back(arg);
        } else if (!line.file) {
            line.file = arg;
        } else {
            line.error = "Only one measurement file can be opened: " + arg;
            return line;
        }
    }
    if (line.page_file && (line.file || line.report_file)) {
        line.error = "--page-pdf renders a page alone, without a measurement file";
        return line;
    }
    if (line.report_file && line.file) {
        line.error = "--report-pdf takes its measurement file after it, not another one";
        return line;
    }
    return line;
}

std::string UsageText() {
    return "Usage: tarvik [FILE.tds] [--demo] [--data-dir DIR]\n"
           "       tarvik -RegServer | -UnregServer\n"
           "       tarvik --report-pdf FILE.tds OUT.pdf [--paper A4|Letter] [--data-dir DIR]\n"
           "       tarvik --page-pdf PAGE.html OUT.pdf [--paper A4|Letter]\n"
           "       tarvik --help | --version\n"
           "\n"
           "  FILE.tds                   open a measurement file for review\n"
           "  --demo                     measure the example river against the instrument\n"
           "                             simulator (no instrument needed)\n"
           "  --data-dir DIR             the program's data folder (Views, Reports, Help, ...)\n"
           "  --report-pdf FILE OUT      write the discharge report of FILE to OUT as a PDF\n"
           "                             without a window, then exit (1 when it fails)\n"
           "  --paper A4|Letter          the report's paper (default: the system's)\n"
           "  --exit-after-first-paint   print the time to the first paint of the page shown\n"
           "                             (after FILE.tds is opened, when one is given) and exit\n"
           "  -RegServer, -UnregServer   install or remove the per-user desktop entry, file type\n"
           "                             and D-Bus activation file, then exit\n"
           "  --help, -h                 print this text and exit\n"
           "  --version                  print the program's version and exit\n";
}

}  // namespace tarvik::ui
