/*
 * Works out window state from its arguments alone, so the results can be checked without a window;
 * only the timing rule writes to an object, the instrument system passed in. SetTabs and
 * TabClickTarget must agree: the first closes the gap left by the omitted "Review" tab, the second
 * maps a click back across it.
 */
#include "app/window_rules.h"

#include <algorithm>
#include <cmath>

#include "components/text_format.h"
#include "instrument/orv_system.h"

namespace tarvik {

std::string MainWindowTitle(bool connected, const std::string& recordingFile,
                            const std::string& openedFile, bool startPageShown) {
    if (startPageShown && recordingFile.empty() && openedFile.empty())
        return kTitleBase;
    return std::string(kTitleBase) + " [" + (connected ? recordingFile : openedFile) + "]";
}

TabBar SetTabs(const TabBar& current, int selected, int highest, bool connected) {
    TabBar out = current;
    // With highest at -1 and the selection inside the bar, the labels stay. Selecting 5 on a
    // three-label bar while not connected rebuilds it as four labels plus "Full Transect",
    // selected at index 4.
    if (highest != -1 || selected >= static_cast<int>(current.labels.size())) {
        static const char* const kLabels[] = {"Start",    "System Settings", "Site Information",
                                              "Stations", "Review",          "Full Transect"};
        out.labels.clear();
        const int last = std::min(std::max(selected, highest), 5);
        for (int i = 0; i <= last; ++i) {
            if (i == 4 && !connected)
                continue;
            out.labels.emplace_back(kLabels[i]);
        }
    }
    out.selected = (selected > 4 && !connected) ? selected - 1 : selected;
    return out;
}

int TabClickTarget(int clicked, bool connected) {
    const int target = (clicked == 4 && !connected) ? 5 : clicked;
    return target > 5 ? -1 : target;
}

void NormaliseTiming(COrvSystem& system) {
    // One profile counts as two, giving 10 s and 2 profiles; 200 profiles give 1000 s, cut to 600
    // s and 120 profiles.
    const std::int32_t d = std::clamp(std::max(system.ProfilesPerBurst(), 2) * 5, 10, 600);
    system.SetAveragingInterval(5);
    system.SetProfilingInterval(5);
    system.SetProfilesPerBurst(d / 5);
}

std::filesystem::path NewMeasurementFileName(const std::filesystem::path& outputFolder,
                                             const std::string& deploymentName, const std::tm& t) {
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become "2401".
    const std::string stamp = Format("%02d%02d%02d%02d%02d", t.tm_year % 100, t.tm_mon + 1,
                                     t.tm_mday, t.tm_hour, t.tm_min);
    // The deployment name comes from the instrument: it must not lead out of the folder.
    std::string name = deploymentName;
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    }
    return outputFolder / (name + stamp + ".tds");
}

double RoundHalfAwayFromZero(double v, int decimals) {
    const double s = std::pow(10.0, decimals);
    const double scaled = v * s;
    // Truncation goes towards zero, so the step added below leads away from it: -2.5 at 0 decimals
    // becomes -2, then -3. The tolerance grows with the value because the spacing of doubles does.
    double r = std::trunc(scaled);
    // A typed 12.345 is 1234.4999999999998 once scaled: a half within rounding noise counts.
    if (std::fabs(scaled - r) >= 0.5 - 1e-9 * std::max(1.0, std::fabs(scaled))) {
        r += v < 0 ? -1.0 : 1.0;
    }
    return r / s;
}

std::string PageAcceleratorFile(int stage) {
    return stage == 1 || stage == 3 || stage == 4 ? "ViewStationResults.acc" : "";
}

}  // namespace tarvik
