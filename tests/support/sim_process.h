#pragma once
// The instrument simulator orv-sim as a real process on a real pseudo-terminal, for tests.
// Every wait is bounded; the process is ended when the object goes.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "sim/simulator_process.h"

namespace tarvik::test {

class SimProcess {
  public:
    // Starts orv-sim with the arguments (plus --path-file and --control in the test folder)
    // and waits until it names its device. Started() tells whether that worked.
    explicit SimProcess(std::vector<std::string> args = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Started() const { return !device_.empty(); }
    const std::string& Device() const { return device_; }
    // One control command; its reply line, or "" when none came within the limit.
    std::string Control(const std::string& command,
                        std::chrono::milliseconds limit = std::chrono::seconds(5));
    // The number after "records=" in the status reply; -1 when there is none.
    long RecordsSent();
    // Ends the process at once (SIGKILL) and reaps it.
    void Kill();
    // Whether the process has ended within the limit.
    bool WaitExit(std::chrono::milliseconds limit);

  private:
    sim::SimulatorProcess process_;
    std::string device_;
};

// Polls the condition every 10 ms until it holds or the limit passes; its last value.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

}  // namespace tarvik::test
