#pragma once
// --demo: the instrument simulator on a pseudo-terminal, playing the example river, set as the
// instrument's port for this run only (the operator's own port setting is put back at exit).
#include <filesystem>
#include <string>

#include "components/variant.h"
#include "sim/simulator_process.h"

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class DemoInstrument {
  public:
    DemoInstrument() = default;
    ~DemoInstrument();
    DemoInstrument(const DemoInstrument&) = delete;
    DemoInstrument& operator=(const DemoInstrument&) = delete;

    // Starts the simulator and points the instrument's connection settings at it.
    bool Start(Application& app);
    bool Running() const { return running_; }
    const std::string& Error() const { return error_; }
    const std::string& Device() const { return simulator_.Device(); }
    // Carries the simulated instrument to a distance across the section.
    bool MoveTo(double distance);
    // Puts the operator's own port setting back before the settings are saved.
    void RestoreSettings(Application& app);

  private:
    sim::SimulatorProcess simulator_;
    std::filesystem::path work_;
    bool running_ = false;
    Variant saved_port_;
    Variant saved_baud_;
    std::string error_;
};

}  // namespace tarvik::ui
