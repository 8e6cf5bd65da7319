#pragma once
// The compass check without its window. The instrument's protocol has no calibration command,
// so this calibrates nothing: it samples the compass while the operator turns the instrument
// slowly through two full turns, shows the 10-degree sectors each turn passed and how steady
// the headings were, and says whether the compass passed or why the check could not tell.
#include <array>
#include <optional>
#include <string>

#include "instrument/compass_coverage.h"
#include "instrument/compass_readings.h"

namespace tarvik {

struct DialogContext;

enum CompassCheckControl : int {
    kCompassCheckStart = 233,    // "Start" / "Finish"
    kCompassCheckCircle = 1038,  // the sectors on a circle and the heading
    kCompassCheckProgress = 1039,
    kCompassCheckSpread = 1040,
    kCompassCheckResult = 1041,
};

enum class CompassCheckState { Ready, Sampling, Passed, Failed };

struct CompassCheckView {
    CompassCheckState state = CompassCheckState::Ready;
    // Per sector from north clockwise: how many of the two turns passed through it.
    std::array<int, CompassCoverage::kSectors> coverage{};
    std::optional<double> heading;  // the last one, degrees
    std::string progress;           // what the operator does next, or how far the turn is
    std::string spread;             // "Heading spread: 0.3 deg", empty before three headings
    std::string result;             // passed, or why not; with the note on the calibration
    std::string button = "Start";
    std::string close = "Close";  // "Cancel" while the check runs
};

class CompassCheckModel {
  public:
    static constexpr int kTickMs = 100;
    // Ticks without a heading, from Start, before the check gives up (5 s).
    static constexpr int kSilentTicks = 50;

    explicit CompassCheckModel(const DialogContext& context);

    // Button 233: Start (again after a result), or Finish while it runs: judge what was seen.
    void StartFinish();
    // The 100 ms tick while the check runs; it ends by itself once both turns are complete.
    void Tick();
    // Close, Cancel or Escape: a check that runs is cancelled. The dialog always closes.
    void Close();

    bool Passed() const { return view_.state == CompassCheckState::Passed; }
    bool Sampling() const { return view_.state == CompassCheckState::Sampling; }
    const CompassCheckView& View() const { return view_; }
    const CompassCoverage& Coverage() const { return coverage_; }

  private:
    void Start();
    void Judge();
    void Fail(const std::string& reason);
    void StopSampling();
    void Show();

    CompassReadings readings_;
    CompassCoverage coverage_;
    int silent_ticks_ = 0;
    CompassCheckView view_;
};

// Said with every result: the check changes nothing in the instrument.
inline constexpr const char* kCalibrationUnchanged =
    "The instrument's own compass calibration was not changed.";

}  // namespace tarvik
