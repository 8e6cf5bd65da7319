#pragma once
// "Azimuth" without its window: the instrument's compass sampled over the open link every
// 100 ms, the current heading and the circular mean of the headings since Start, magnetic and
// true (the measurement's declination added). Closing yields the true mean, when there is one,
// in the context's outcome, for the information panel's azimuth.
#include <optional>
#include <string>

#include "instrument/compass_readings.h"
#include "instrument/heading_average.h"

namespace tarvik {

struct DialogContext;

enum AzimuthControl : int {
    kAzimuthCurrent = 231,    // "Current Heading"
    kAzimuthMean = 232,       // "Mean Heading" (magnetic)
    kAzimuthStartStop = 233,  // "Start" / "Stop"
    kAzimuthTrueMean = 235,   // the mean with the declination added
    kAzimuthStatus = 236,     // what the dialog is doing, or why it cannot
};

struct AzimuthView {
    std::string current, mean, trueMean;  // "%.1f" degrees; empty before a heading
    std::string trueMeanLabel;            // names the declination added
    std::string button = "Start";
    std::string status;
    bool sampling = false;  // the 100 ms tick runs
};

class AzimuthModel {
  public:
    static constexpr int kTimerId = 1107;
    static constexpr int kTickMs = 100;

    explicit AzimuthModel(const DialogContext& context);

    // Button 233: Start while idle, Stop while sampling.
    void StartStop();
    // One tick of the timer while sampling: the headings that came are averaged.
    void Tick();
    // Close (and OK): stops first; true when the dialog may close, the mean then in the
    // outcome. A Stop that fails is told once and keeps the dialog open; the next Close
    // closes, so a pulled cable never holds the dialog.
    bool Close();

    const AzimuthView& View() const { return view_; }
    std::optional<double> MagneticMean() const { return average_.Mean(); }
    std::optional<double> TrueMean() const;
    int HeadingCount() const { return average_.Count(); }

  private:
    void Start();
    bool Stop();
    void Show();
    void Tell(const std::string& text) const;

    const DialogContext& context_;
    CompassReadings readings_;
    HeadingAverage average_;
    double declination_ = 0.0;
    std::optional<double> current_;
    bool sampling_ = false;
    bool stop_failed_ = false;
    bool line_gone_ = false;
    AzimuthView view_;
};

}  // namespace tarvik
