#pragma once
// The instrument simulator as a child process: started on a pseudo-terminal with a river,
// its device path and control socket read from its path file; ended when this object goes.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::sim {

class SimulatorProcess {
  public:
    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // What becomes of the work folder when the simulator ends.
    enum class WorkFolder { Remove, Keep };

    // Starts `program` with `args` plus a path file and control socket in `workDir`; false (with
    // Error()) when it does not start or does not report its paths within the time limit. The
    // simulator ends with this process however this one ends.
    bool Start(const std::filesystem::path& program, std::vector<std::string> args,
               const std::filesystem::path& workDir,
               std::chrono::milliseconds limit = std::chrono::seconds(15),
               WorkFolder folder = WorkFolder::Remove);
    const std::string& Device() const { return device_; }
    const std::string& ControlPath() const { return control_; }
    const std::string& Error() const { return error_; }

    // One control command; the reply line without its end, or nullopt when the simulator does
    // not answer within the limit.
    std::optional<std::string> Control(const std::string& command,
                                       std::chrono::milliseconds limit = std::chrono::seconds(10));

    // The number after "records=" in the status reply; -1 when there is none.
    long RecordsSent();

    // Ends the simulator ("quit", then a signal when it does not go).
    void Stop();
    // Ends it at once (SIGKILL) and reaps it, as a crash would.
    void Kill();
    // Whether it has ended within the limit.
    bool WaitExit(std::chrono::milliseconds limit);
    // CPU seconds (user and system) of the simulators this object has started and reaped.
    double CpuSeconds() const { return cpuSeconds_; }

  private:
    pid_t pid_ = -1;
    std::string device_;
    std::string control_;
    std::string error_;
    double cpuSeconds_ = 0.0;
};

// The simulator program beside this one (installed) or in the build tree, else "orv-sim" on
// the PATH.
std::filesystem::path FindSimulator();

}  // namespace tarvik::sim
