#pragma once
// A whole measurement walked through the Application's commands and panels exactly as an
// operator does it: connect, start the measurement, site information, the start edge, the
// verticals (moving the instrument to each before collecting), end section, the end edge and
// finish. Used by the command-line tool against the instrument simulator, and by the tests.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tarvik {

class Application;

struct WalkPlan {
    std::string siteName;
    double azimuth = 0.0;
    double startLocation = 0.0, startDepth = 0.0;  // start edge, m
    double endLocation = 0.0, endDepth = 0.0;      // end edge, m
    std::vector<double> locations;                 // verticals, m
    int profiles = 5;                              // samples per vertical
    double sensorDepth = 0.0;                      // m
    int surface = 0;                               // 0 open water, 1 ice, 2 ice and slush
    double iceThickness = 0.0, iceDepth = 0.0, slushDepth = 0.0;
    std::string outputFile;  // replaces the recording file name when not empty
    std::chrono::milliseconds tick{100};
    std::chrono::milliseconds stationTimeout{120000};
};

struct WalkResult {
    bool ok = false;
    std::string error;
    std::string file;
    int stations = 0;
    double discharge = 0.0;  // m3/s
    double uncertaintyIso = 0.0;
    double uncertaintyIve = 0.0;
};

// moveTo carries the instrument to a distance across the section; false stops the walk.
// The application must be initialised with the instrument's port in its communications
// settings.
WalkResult WalkMeasurement(Application& app, const WalkPlan& plan,
                           const std::function<bool(double)>& moveTo);

}  // namespace tarvik
