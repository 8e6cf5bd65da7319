// tarvik-cli leave-out FILE.tds PROFILE... [--put-back] [-o OUT.tds]: leaves profiles out of
// their stations' means (as the quality check names them: "profile 12"), or puts them back,
// reprocesses and saves. The choice is an entry of the user journal, as in the window.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "open_measurement.h"
#include "processing/profile_leave_out.h"

namespace tarvik::cli {

void AddLeaveOutCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand(
        "leave-out", "Leave profiles out of their stations' means (or put them back) and save");
    auto file = std::make_shared<std::string>();
    auto profiles = std::make_shared<std::vector<int>>();
    auto putBack = std::make_shared<bool>(false);
    auto out = std::make_shared<std::string>();
    cmd->add_option("FILE", *file, "Measurement file (.tds)")->required();
    cmd->add_option("PROFILE", *profiles, "Profile numbers, as the quality check names them")
        ->required()
        ->check(CLI::PositiveNumber);
    cmd->add_flag("--put-back", *putBack, "Count the profiles in their stations again");
    cmd->add_option("-o,--output", *out, "Write here instead of over FILE");
    cmd->callback([file, profiles, putBack, out, &status] {
        OpenedMeasurement m = OpenMeasurementFile(*file);
        if (!m.session) {
            status = 1;
            return;
        }
        // All or nothing: one refusal keeps the file as it was.
        std::vector<std::string> done;
        for (const int number : *profiles) {
            const ProfileLeaveOutResult r =
                LeaveProfileOut(m.session->Data(), number - 1, !*putBack);
            if (!r.changed) {
                std::cerr << r.message << "\nNothing was changed; the file was not written.\n";
                status = 1;
                return;
            }
            done.push_back(r.message);
        }
        const std::string target = out->empty() ? *file : *out;
        m.errors->clear();
        if (!m.session->File().SaveMeasurement(target, false)) {
            std::cerr << (m.errors->empty() ? "Unable to save file: " + target + "\n" : *m.errors);
            status = 1;
            return;
        }
        for (const std::string& line : done)
            std::cout << line << "\n";
        std::cout << target << "\n";
        status = 0;
    });
}

}  // namespace tarvik::cli
