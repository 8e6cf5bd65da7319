/*
 * Gathers the tree values that shape a real-time record into a plain struct, from which the
 * record's byte size is then computed without touching the tree again.
 */
#include "instrument/record_configuration.h"

#include "components/collection_nodes.h"

#include <algorithm>

namespace tarvik {

namespace {

int ReadInt(const Collection& tree, std::string_view node, std::string_view key) {
    // A missing node reads as 0, just like a missing key.
    const CollectionPtr n = ChildNode(tree, node);
    return n ? n->Read<std::int32_t>(key, 0) : 0;
}

}  // namespace

std::size_t RecordConfiguration::RecordSize() const {
    // Bottom-track mode 2 adds both the 36-byte shallow-water block and the 18 bytes below: with
    // GPS, 3 beams and 10 cells, 116 + 18 + 48 + 120 + 2 = 304.
    std::size_t size = ShallowWaterPresent() ? 116 : 80;
    if (bottomTrackMode != 0)
        size += 18;
    if (ctdSensor)
        size += 16;
    if (gpsData)
        size += 48;
    if (extSensor)
        size += 8;
    // Negative counts are taken as 0 before the unsigned conversion, which would turn them into
    // huge sizes.
    size += static_cast<std::size_t>(std::max(beams, 0)) *
            static_cast<std::size_t>(std::max(cells, 0)) * 4;
    return size + 2;
}

RecordConfiguration ReadRecordConfiguration(const Collection& system) {
    RecordConfiguration c;
    c.beams = ReadInt(system, "Conf", "NumberOfBeams");
    c.softwareVersion = ReadInt(system, "Conf", "SoftwareVersion");
    c.ctdSensor = ReadInt(system, "Conf", "CtdSensorInstalled") != 0;
    c.extSensor = ReadInt(system, "Conf", "ExtSensorInstalled") != 0;
    c.cells = ReadInt(system, "Setup", "NumberOfCells");
    c.pcMode = ReadInt(system, "Setup", "PCMode");
    c.profilesPerBurst = ReadInt(system, "Setup", "ProfilesPerBurst");
    c.bottomTrackMode = ReadInt(system, "Options", "BottomTrack");
    c.gpsData = ReadInt(system, "Options", "GpsDataPresent") != 0;
    return c;
}

}  // namespace tarvik
