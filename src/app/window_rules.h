#pragma once
// Rules of the main window's state that do not need a window: the title, the tab bar, the
// timing normalisation after connecting and the name of a new measurement file.
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik {

class COrvSystem;

inline constexpr const char* kTitleBase = "Corrantis: Tarvik-Measurement";

// "Corrantis: Tarvik-Measurement [<file>]": the recording file while connected, else the opened
// file (brackets even when empty); the plain title only on the start page with both names empty.
std::string MainWindowTitle(bool connected, const std::string& recordingFile,
                            const std::string& openedFile, bool startPageShown);

struct TabBar {
    std::vector<std::string> labels;
    int selected = 0;
};

// Set tabs (selected, highest): rebuilds the labels 0..max(selected, highest) when highest is
// not -1 or the selection is beyond the existing tabs ("Review" only while connected), then
// selects the index, less one above 4 when not connected.
TabBar SetTabs(const TabBar& current, int selected, int highest, bool connected);

// The tab index a click on `clicked` stands for (4 means 5 when not connected); -1 above 5.
int TabClickTarget(int clicked, bool connected);

// After connecting: D = max(ProfilesPerBurst, 2) x 5 s clamped to 10..600; averaging and
// profiling intervals become 5 s and ProfilesPerBurst D / 5.
void NormaliseTiming(COrvSystem& system);

// The page accelerator file of the results page at a workflow stage: "ViewStationResults.acc"
// at stages 1, 3 and 4, none (empty) at the others.
std::string PageAcceleratorFile(int stage);

// Output folder + deployment name + local time as YYMMDDhhmm + ".tds".
std::filesystem::path NewMeasurementFileName(const std::filesystem::path& outputFolder,
                                             const std::string& deploymentName,
                                             const std::tm& localTime);

// v reduced to `decimals` decimals, halves away from zero.
double RoundHalfAwayFromZero(double v, int decimals);

}  // namespace tarvik
