// orv-sim: plays an Orv-family profiler on a pseudo-terminal, measuring a simulated river.
// See docs/simulator.md.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "components/program_version.h"
#include "sim/instrument.h"
#include "sim/river_file.h"
#include "simulator.h"

namespace {

// The process number keeps simulators that run side by side apart. With XDG_RUNTIME_DIR at
// /run/user/1000 and process 4242 this gives /run/user/1000/orv-sim-4242.sock; when the variable
// is unset or empty, the folder is /tmp.
std::string DefaultControlPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string dir = runtime && *runtime ? runtime : "/tmp";
    return dir + "/orv-sim-" + std::to_string(::getpid()) + ".sock";
}

void WritePathFile(const std::string& path, const std::string& text) {
    // Written whole under another name first, so a reader never sees half of it.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        // The stream buffers, so an error such as a full disk may show only at the flush. The
        // enclosing block closes the file before it is renamed.
        if (!out.flush())
            throw std::runtime_error("cannot write " + temporary);
    }
    // Both names are in the same folder, so the rename replaces an existing file in one step. A
    // failure throws, which main reports.
    std::filesystem::rename(temporary, path);
}

// Termination signals wait for the event loop (which reads them from a signalfd), so every
// ending passes through the clean-up below, even one that arrives during start-up.
void HoldTerminationSignals() {
    // The same set the simulator supplies for its own reading, so that no signal is blocked here
    // that the loop does not know of. A blocked signal stays pending until it is read.
    const sigset_t mask = orvsim::TerminationSignals();
    ::sigprocmask(SIG_BLOCK, &mask, nullptr);
}

// Asks for SIGTERM when the launcher ends; false when it has ended already (this process was
// handed to another parent before the request took effect).
bool FollowParent(pid_t parent) {
    // The order matters. A launcher that ends after the request causes the signal; one that ended
    // before it causes none, but shows as a changed parent in the check that follows. Checking
    // first would leave a gap between the two.
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
        return false;
    return ::getppid() == parent;
}

// A folder the launcher handed over with the simulator's files in it (path file, control
// socket). Only the simulator outlives every way its launcher can end, so it removes them
// and the folder when it ends; a folder holding anything else is left alone.
class OwnedFolder {
  public:
    OwnedFolder(std::filesystem::path folder, std::vector<std::filesystem::path> files)
        : folder_(std::move(folder)), files_(std::move(files)) {}
    // An empty folder name means that none was handed over, and nothing is touched. The calls take
    // an error code, so a file that was never created is passed over and the destructor does not
    // throw. The files go first, since the folder can be removed only when empty.
    ~OwnedFolder() {
        if (folder_.empty())
            return;
        std::error_code ec;
        for (const auto& f : files_)
            std::filesystem::remove(f, ec);
        std::filesystem::remove(folder_, ec);  // only when empty
    }
    // Not copyable, as a copy's destructor would remove the files while the simulator still uses
    // them.
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;

  private:
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> files_;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "orv-sim: an Orv-family profiler on a pseudo-terminal, measuring a simulated river"};
    app.set_version_flag("--version", std::string("orv-sim ") + tarvik::kProgramVersion,
                         "Print the program's version and exit");
    tarvik::sim::InstrumentOptions o;
    tarvik::sim::Behaviour behaviour;
    std::string river_path, path_file, control_path = DefaultControlPath();
    std::uint64_t seed = 1;
    bool no_bottom_track = false;
    double position = 0.0;

    app.add_option("--model", o.model, "Model text the instrument answers (ORV, VLM, PCORV, any)")
        ->capture_default_str();
    app.add_option("--frequency", o.frequency_code,
                   "Frequency code 0-7 (0 3000 kHz, 1 1500 kHz, 2 750, 3 500, 4 250, 5 1000, 6 "
                   "5000, 7 125)")
        ->capture_default_str();
    app.add_option("--beams", o.beams, "Number of beams (1-4)")
        ->check(CLI::Range(1, 4))
        ->capture_default_str();
    app.add_option("--cells", o.cells, "Number of cells (0-200)")
        ->check(CLI::Range(0, 200))
        ->capture_default_str();
    app.add_option("--cell-size", o.cell_size_m, "Cell size, m")->capture_default_str();
    app.add_option("--blanking", o.blanking_m, "Blanking distance, m")->capture_default_str();
    app.add_option("--sensor-depth", o.sensor_depth_m, "Transducer depth, m")
        ->capture_default_str();
    app.add_option("--interval", o.profiling_interval_s, "Profiling interval, s")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    app.add_option("--profiles", o.profiles_per_burst, "Profiles per burst")->capture_default_str();
    app.add_option("--firmware", o.firmware, "Firmware version (0-255)")
        ->check(CLI::Range(0, 255))
        ->capture_default_str();
    app.add_option("--serial", o.serial_number, "Serial number (up to 10 characters)")
        ->capture_default_str();
    bool no_model = false;
    app.add_flag("--no-model", no_model, "Answer an empty model text");
    app.add_flag("--no-bottom-track", no_bottom_track, "Bottom tracking not installed");
    app.add_option("--bottom-track-mode", o.bottom_track, "Bottom-track mode of the setup: 0, 1, 2")
        ->check(CLI::Range(0, 2))
        ->capture_default_str();
    app.add_flag("--pulse-coherent", o.pulse_coherent, "Pulse-coherent mode");
    app.add_flag("--ctd", o.ctd, "CTD sensor installed");
    app.add_flag("--gps", o.gps, "GPS installed and enabled");
    app.add_flag("--external-sensor", o.external_sensor, "External sensor installed");
    app.add_flag("--lisst", o.lisst, "LISST sensor installed");
    app.add_option("--coordinates", o.coordinate_system, "Coordinate system: 0 beam, 1 XYZ, 2 ENU")
        ->check(CLI::Range(0, 2))
        ->capture_default_str();
    app.add_option("--river", river_path, "River description file (JSON); Demo Creek when absent");
    app.add_option("--speed", behaviour.speed,
                   "Pacing factor: the profiling interval is divided by it")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--seed", seed, "Seed of the noise")->capture_default_str();
    app.add_option("--position", position, "Start position across the section, m")
        ->capture_default_str();
    app.add_option("--path-file", path_file, "Write the device path and the control path here");
    app.add_option("--control", control_path, "Control socket path")->capture_default_str();
    app.add_option("--cs-reply", behaviour.cs_reply, "Replace the cell-size limit line (fault)");
    app.add_option("--nc-reply", behaviour.nc_reply, "Replace the cell-count limit line (fault)");
    app.add_option("--sent-log", behaviour.sent_log,
                   "Append every intact record sent to this file");
    app.add_option("--replay", behaviour.replay, "Play a capture file back after Start");
    pid_t parent = 0;
    app.add_option("--parent", parent, "End when this process (the launcher, our parent) ends")
        ->check(CLI::PositiveNumber);
    std::string work_folder;
    app.add_option("--work-folder", work_folder,
                   "Remove the path file, the control socket and then this folder (when empty) "
                   "on exit");
    HoldTerminationSignals();
    CLI11_PARSE(app, argc, argv);
    std::vector<std::filesystem::path> own_files;
    if (!work_folder.empty()) {
        own_files.push_back(control_path);
        if (!path_file.empty()) {
            own_files.push_back(path_file);
            own_files.push_back(path_file + ".tmp");
        }
    }
    const OwnedFolder owned(work_folder, std::move(own_files));
    if (parent > 0 && !FollowParent(parent))
        return 0;
    o.bottom_track_installed = !no_bottom_track;
    if (no_model)
        o.model.clear();
    if (o.serial_number.size() > 10)
        o.serial_number.resize(10);

    try {
        const auto description =
            river_path.empty() ? tarvik::sim::DemoRiver() : tarvik::sim::ReadRiverFile(river_path);
        o.temperature = description.temperature;
        o.salinity = description.salinity;
        const tarvik::sim::RiverModel river(description);
        tarvik::sim::Instrument instrument(o, river, seed, behaviour);
        instrument.Move(position);
        orvsim::Simulator simulator(instrument, river, seed);
        simulator.Open(control_path);
        std::cout << "orv-sim: " << o.model << " on " << simulator.DevicePath() << "\n"
                  << "Device: " << simulator.DevicePath() << "\n"
                  << "Control: " << simulator.ControlPath() << "\n"
                  << "River: " << (description.name.empty() ? "(unnamed)" : description.name)
                  << std::endl;
        if (!path_file.empty()) {
            WritePathFile(path_file,
                          simulator.DevicePath() + "\n" + simulator.ControlPath() + "\n");
        }
        simulator.Run();
    } catch (const std::exception& e) {
        std::cerr << "orv-sim: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
