#pragma once
// The part of the instrument configuration that shapes a real-time record and the tables it
// fills, read from the instrument system tree in one place.
#include <cstddef>

#include "components/collection.h"

namespace tarvik {

struct RecordConfiguration {
    int beams = 0;  // "Conf"/"NumberOfBeams"
    int cells = 0;  // "Setup"/"NumberOfCells"
    int bottomTrackMode =
        0;           // "Options"/"BottomTrack": 0 none, 1 bottom track, 2 with shallow ping
    int pcMode = 0;  // "Setup"/"PCMode": non-zero for pulse-coherent mode
    int softwareVersion = 0;   // "Conf"/"SoftwareVersion"
    bool ctdSensor = false;    // "Conf"/"CtdSensorInstalled"
    bool gpsData = false;      // "Options"/"GpsDataPresent"
    bool extSensor = false;    // "Conf"/"ExtSensorInstalled"
    int profilesPerBurst = 0;  // "Setup"/"ProfilesPerBurst"

    // The 36-byte shallow-water block follows the header.
    bool ShallowWaterPresent() const { return pcMode != 0 || bottomTrackMode == 2; }
    // Cell tables lead with the shallow-water cell.
    bool ShallowWaterCellInTables() const { return bottomTrackMode == 2; }
    bool HasBottomTrack() const { return bottomTrackMode != 0; }
    // Rows of a cell table.
    int CellRows() const { return cells + (ShallowWaterCellInTables() ? 1 : 0); }
    // Bytes of one real-time record, checksum included.
    std::size_t RecordSize() const;
};

// Reads the configuration from the instrument system tree ("Conf", "Setup", "Options" nodes);
// absent values read as 0. Creates nothing in the tree.
RecordConfiguration ReadRecordConfiguration(const Collection& system);

}  // namespace tarvik
