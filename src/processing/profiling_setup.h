#pragma once
// The instrument setup a station is measured with, as far as it shapes the station's records
// and cells or enters its processing: cells, cell size, blanking, the shallow-water ping and
// pulse-coherent mode with their lengths, the coordinate system, and the sound speed the
// instrument computed its velocities with. A station keeps it from the start of its
// collection, so that a setup changed for a later station leaves it as it was measured.
#include <cstdint>

#include "components/collection.h"

namespace tarvik {

// The node of a station's item (in the measurement file's station list) holding its setup,
// in the instrument system tree's own shape ("Setup", "Options", "Oper", "Conf" and their
// keys). A station without it is processed with the setup in force.
inline constexpr const char* kProfilingSetupNode = "ProfilingSetup";

struct ProfilingSetup {
    int cells = 0;                  // "Setup"/"NumberOfCells"
    double cellSizeInCm = 0.0;      // "Setup"/"CellSizeInCm"
    double blankingInCm = 0.0;      // "Setup"/"BlankingDistanceInCm"
    int bottomTrackMode = 0;        // "Options"/"BottomTrack": 2 with the shallow-water ping
    int pcMode = 0;                 // "Setup"/"PCMode"
    int coordinateSystem = 0;       // "Setup"/"CoordinateSystem"
    int temperatureMode = 0;        // "Setup"/"TemperatureMode"
    double userSalinity = 0.0;      // "Setup"/"UserSalinity"
    double userTemperature = 0.0;   // "Setup"/"UserTemperature"
    double swBlankInCm = 0.0;       // "Oper"/"BlankLenCohInCm"
    double swPulseInCm = 0.0;       // "Oper"/"PlenCohInCm"
    double swCellInCm = 0.0;        // "Oper"/"SampLenCohInCm"
    double swLag = 0.0;             // "Oper"/"PlagCoh"
    double slantAngleTenths = 0.0;  // "Conf"/"SlantAngle"
    int frequencyCode = 0;          // "Conf"/"SystemFreq"
    bool operator==(const ProfilingSetup&) const = default;

    // The cell tables lead with the shallow-water cell.
    bool ShallowWaterRow() const { return bottomTrackMode == 2; }
    int CellRows() const { return cells + (ShallowWaterRow() ? 1 : 0); }
};

// Reads the setup from a tree of the instrument system tree's shape (the system tree itself or
// a station's stored node); an absent key reads as 0, as it does for processing.
ProfilingSetup ReadProfilingSetup(const Collection& tree);
// Writes it into node in the same shape, so that ReadProfilingSetup gives it back exactly.
void WriteProfilingSetup(const ProfilingSetup& setup, Collection& node);
// Finite values and no negative number of cells: a stored setup that is not is not used.
bool PlausibleProfilingSetup(const ProfilingSetup& setup);

}  // namespace tarvik
