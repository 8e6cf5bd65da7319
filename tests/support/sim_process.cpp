/*
 * Forwards each operation to the simulator process it owns, after the constructor has given that
 * process a numbered folder under the current test's folder and kept the device name that
 * Started() checks.
 */
#include "support/sim_process.h"

#include <atomic>
#include <thread>

#include "support/test_dir.h"

namespace tarvik::test {

namespace {

std::atomic<int> g_counter{0};  // distinct folders for several simulators in one test

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The last evaluation after the deadline catches a condition that came true during the
        // final sleep. Even a zero limit therefore evaluates it twice before giving up.
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

SimProcess::SimProcess(std::vector<std::string> args) {
    // The test's folder outlives the simulator: the test removes it, not the simulator.
    const auto folder = TestPath("sim" + std::to_string(g_counter++));
    std::filesystem::create_directories(folder);
    if (process_.Start(std::string(TARVIK_BINARY_DIR) + "/tools/orv-sim/orv-sim", std::move(args),
                       folder, std::chrono::seconds(20), sim::SimulatorProcess::WorkFolder::Keep)) {
        // After a failed start device_ stays empty, which is how Started() comes to report false.
        device_ = process_.Device();
    }
}

SimProcess::~SimProcess() {
    process_.Stop();
}

void SimProcess::Kill() {
    process_.Kill();
}

bool SimProcess::WaitExit(std::chrono::milliseconds limit) {
    return process_.WaitExit(limit);
}

std::string SimProcess::Control(const std::string& command, std::chrono::milliseconds limit) {
    return process_.Control(command, limit).value_or("");
}

long SimProcess::RecordsSent() {
    return process_.RecordsSent();
}

}  // namespace tarvik::test
