#pragma once
// The processing parameters as read from the instrument settings at the start of a pass, and
// the cell geometry derived from them. Plain values: the numerical steps take these structs.
#include <optional>
#include <string>

#include "components/double_array.h"
#include "instrument/orv_processing_settings.h"
#include "processing/profiling_setup.h"

namespace tarvik {

// Acceptance of the shallow-water cell into the station means.
struct ShallowWaterSettings {
    int useWaterCells = 1;
    int maxWaterCells = 3;
    int useFirstCellFactor = 1;
    double firstCellFactor = 0.7;  // fixed whatever is stored
    int useCorrelationMin = 1;
    double correlationMin = 10.0;
    double maxSwVelocity = 1.0;  // replaced by the ambiguity velocity at every read
    bool operator==(const ShallowWaterSettings&) const = default;
};

struct ProcessingParams {
    double cellSize = 0.0;          // W, m
    double blankingDistance = 0.0;  // K, m
    int cells = 0;                  // regular cells
    int beams = 0;
    int bottomTrackMode = 0;  // 0 none, 1 bottom tracking, 2 with shallow-water ping
    int pcMode = 0;
    int useSwPing = 1;
    double swBlank = 0.0;  // Bs, m
    double swPulse = 0.0;  // Ps, m
    double swCell = 0.0;   // Ss, m
    double swLag = 0.0;    // Ls, m
    double slantAngleTenths = 0.0;
    double systemFrequencyHz = 0.0;
    int coordinateSystem = 0;  // 0 beam, 1 XYZ, 2 ENU
    double userRotation = 0.0;
    double magneticDeclination = 0.0;
    int temperatureMode = 0;
    int salinityCorrectionMode = 0;
    int temperatureCorrectionMode = 0;
    double userSalinity = 0.0;
    double correctedSalinity = 0.0;
    double userTemperature = 0.0;
    double correctedTemperature = 0.0;
    // The corrected salinity and temperature as the settings hold them; absent, a station's
    // own user values stand in (no correction).
    std::optional<double> correctedSalinitySetting;
    std::optional<double> correctedTemperatureSetting;
    double snrThreshold = 3.0;
    int velocityReference = 0;
    double transectAzimuth = 0.0;
    int startEdge = 0;
    double ratedDischarge = 0.0;
    std::string applicationVersion;
    ExtrapolationSettings extrapolation;
    ShallowWaterSettings shallowWater;
    // Member by member: a pass over unchanged data with equal parameters computes nothing new.
    bool operator==(const ProcessingParams&) const = default;

    bool HasBottomTrack() const { return bottomTrackMode != 0; }
    bool ShallowWaterPresent() const { return pcMode != 0 || bottomTrackMode == 2; }
    // The cell tables carry the shallow-water cell as their row 0.
    bool ShallowWaterRow() const { return ShallowWaterPresent() && bottomTrackMode == 2; }
    int CellRows() const { return cells + (ShallowWaterRow() ? 1 : 0); }
};

// Distances from the transducer, m.
struct CellGeometry {
    double W = 0.0;   // regular cell size
    double N = 0.0;   // top edge of the first regular cell
    double F = 0.0;   // centre of the first regular cell
    double Os = 0.0;  // top edge of the shallow-water cell
    double Is = 0.0;  // centre of the shallow-water cell
    double Es = 0.0;  // bottom edge of the shallow-water cell
    double Js = 0.0;  // thickness the shallow-water cell stands for
    double Gs = 0.0;  // middle of that layer
};

CellGeometry MakeCellGeometry(const ProcessingParams& p);

// The parameters with a station's own profiling setup in place of the one in force: its cell
// geometry, shallow-water cell, coordinate system and the sound speed its velocities were
// measured with, and what follows from them (the uncorrected defaults, the ambiguity velocity).
void ApplyProfilingSetup(ProcessingParams& p, const ProfilingSetup& setup);
ProcessingParams WithProfilingSetup(const ProcessingParams& p, const ProfilingSetup* setup);

// The system frequency in Hz of a frequency code 0-7; 0 for any other code.
double SystemFrequencyHz(int code);

// The shallow-water ping's ambiguity velocity (m/s): (cos θ u²) / (sin θ 8 f) / Ls, with u the
// speed of sound at the user salinity and temperature.
double AmbiguityVelocity(const ProcessingParams& p);

}  // namespace tarvik
