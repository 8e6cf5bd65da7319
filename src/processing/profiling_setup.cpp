#include "processing/profiling_setup.h"

#include <cmath>
#include <string_view>

#include "components/collection_nodes.h"

namespace tarvik {

namespace {

template <class T>
T Read(const Collection& root, std::string_view path, std::string_view key) {
    const Collection* node = NodeAtPath(root, path);
    return node ? node->Read<T>(key, T{}) : T{};
}

}  // namespace

ProfilingSetup ReadProfilingSetup(const Collection& tree) {
    // The types are those processing has always read these keys with.
    ProfilingSetup s;
    s.cells = Read<int>(tree, "Setup", "NumberOfCells");
    s.cellSizeInCm = Read<double>(tree, "Setup", "CellSizeInCm");
    s.blankingInCm = Read<double>(tree, "Setup", "BlankingDistanceInCm");
    s.bottomTrackMode = Read<std::uint8_t>(tree, "Options", "BottomTrack");
    s.pcMode = Read<std::uint8_t>(tree, "Setup", "PCMode");
    s.coordinateSystem = Read<std::uint8_t>(tree, "Setup", "CoordinateSystem");
    s.temperatureMode = Read<std::uint8_t>(tree, "Setup", "TemperatureMode");
    s.userSalinity = Read<double>(tree, "Setup", "UserSalinity");
    s.userTemperature = Read<double>(tree, "Setup", "UserTemperature");
    s.swBlankInCm = Read<double>(tree, "Oper", "BlankLenCohInCm");
    s.swPulseInCm = Read<double>(tree, "Oper", "PlenCohInCm");
    s.swCellInCm = Read<double>(tree, "Oper", "SampLenCohInCm");
    s.swLag = Read<double>(tree, "Oper", "PlagCoh");
    s.slantAngleTenths = Read<double>(tree, "Conf", "SlantAngle");
    s.frequencyCode = Read<std::uint8_t>(tree, "Conf", "SystemFreq");
    return s;
}

bool PlausibleProfilingSetup(const ProfilingSetup& s) {
    for (double v : {s.cellSizeInCm, s.blankingInCm, s.userSalinity, s.userTemperature,
                     s.swBlankInCm, s.swPulseInCm, s.swCellInCm, s.swLag, s.slantAngleTenths})
        if (!std::isfinite(v))
            return false;
    return s.cells >= 0;
}

void WriteProfilingSetup(const ProfilingSetup& s, Collection& node) {
    const auto i32 = [](int v) { return Variant(static_cast<std::int32_t>(v)); };
    const CollectionPtr setup = node.CreateNode("Setup");
    setup->SetItem("NumberOfCells", i32(s.cells));
    setup->SetItem("CellSizeInCm", Variant(s.cellSizeInCm));
    setup->SetItem("BlankingDistanceInCm", Variant(s.blankingInCm));
    setup->SetItem("PCMode", i32(s.pcMode));
    setup->SetItem("CoordinateSystem", i32(s.coordinateSystem));
    setup->SetItem("TemperatureMode", i32(s.temperatureMode));
    setup->SetItem("UserSalinity", Variant(s.userSalinity));
    setup->SetItem("UserTemperature", Variant(s.userTemperature));
    node.CreateNode("Options")->SetItem("BottomTrack", i32(s.bottomTrackMode));
    const CollectionPtr oper = node.CreateNode("Oper");
    oper->SetItem("BlankLenCohInCm", Variant(s.swBlankInCm));
    oper->SetItem("PlenCohInCm", Variant(s.swPulseInCm));
    oper->SetItem("SampLenCohInCm", Variant(s.swCellInCm));
    oper->SetItem("PlagCoh", Variant(s.swLag));
    const CollectionPtr conf = node.CreateNode("Conf");
    conf->SetItem("SlantAngle", Variant(s.slantAngleTenths));
    conf->SetItem("SystemFreq", i32(s.frequencyCode));
}

}  // namespace tarvik
