#include "sim/sim_structures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "instrument/orv_system.h"
#include "instrument/orv_system_converter.h"
#include "sim/beam_geometry.h"

namespace tarvik::sim {

namespace {

// Smallest and largest cell size, indexed by frequency code; both tables need an entry for each
// code that Code lets through.
constexpr double kMinCell[8] = {0.01, 0.02, 0.1, 0.2, 0.5, 0.04, 0.5, 0.5};
constexpr double kMaxCell[8] = {2, 4, 8, 12, 20, 5, 20, 20};

// Keeps the table lookups in bounds: a code outside 0 to 7 is treated as 1, so 9 gives the limits
// 0.02 and 4.
int Code(int frequency_code) {
    return frequency_code >= 0 && frequency_code < 8 ? frequency_code : 1;
}

// A fixed moment, 1 June 2026 at 08:30, rather than the computer's clock, so the same options give
// the same time fields on every run.
void SetTime(COrvSystem& system, const char* node) {
    const auto t = system.SystemNode(node);
    t->SetItem("Year", Variant(std::int32_t{2026}));
    t->SetItem("Day", Variant(std::uint8_t{1}));
    t->SetItem("Month", Variant(std::uint8_t{6}));
    t->SetItem("Minute", Variant(std::uint8_t{30}));
    t->SetItem("Hour", Variant(std::uint8_t{8}));
    t->SetItem("Sec100", Variant(std::uint8_t{0}));
    t->SetItem("Second", Variant(std::uint8_t{0}));
}

// The size goes into the structure's own header, so it has to be the size of the structure that
// the node is encoded to.
void SetHeader(COrvSystem& system, const char* node, int type, std::size_t size) {
    system.SetSystemValue(node, "ConfigType", Variant(std::uint8_t(type)));
    system.SetSystemValue(node, "ConfigVer", Variant(std::uint8_t{1}));
    system.SetSystemValue(node, "Nbytes", Variant(std::int32_t(size)));
    SetTime(system, (std::string(node) + "/ConfigTime").c_str());
}

}  // namespace

double MinCellSize(int frequency_code) {
    return kMinCell[Code(frequency_code)];
}
double MaxCellSize(int frequency_code) {
    return kMaxCell[Code(frequency_code)];
}

Structures DefaultStructures(const InstrumentOptions& o) {
    COrvSystem system;
    const auto i32 = [](auto v) { return Variant(static_cast<std::int32_t>(v)); };
    const auto u8 = [](auto v) { return Variant(static_cast<std::uint8_t>(v)); };

    // A hardware structure type of 16 carries the "USER" tail in both directions.
    SetHeader(system, "Conf", 16, kConfSize);
    system.SetSystemValue("Conf", "SoftwareVersion", u8(o.firmware));
    system.SetSystemValue("Conf", "DspSoftwareVersion", u8(10));
    system.SetSystemValue("Conf", "BoardRevision", u8(3));
    system.SetSystemValue("Conf", "SerialNumber", Variant(o.serial_number));
    system.SetSystemValue("Conf", "SystemType", u8(o.frequency_code));
    system.SetSystemValue("Conf", "NumberOfBeams", u8(o.beams));
    system.SetSystemValue("Conf", "BeamGeometry", u8(1));
    system.SetSystemValue("Conf", "SlantAngle", i32(kSlantTenths));
    system.SetSystemValue("Conf", "SensorOrientation", u8(1));  // the matrix applies as stored
    system.SetSystemValue("Conf", "CompassInstalled", u8(1));
    system.SetSystemValue("Conf", "TemperatureInstalled", u8(1));
    const auto xform = XformMatrix(o.beams);
    const auto matrix = system.SystemNode("Conf/XformMat");
    for (int i = 0; i < 16; ++i)
        matrix->SetValueAt(i, i32(xform[static_cast<std::size_t>(i)]));
    system.SetSystemValue("Conf", "ExtSensorInstalled", u8(o.external_sensor ? 1 : 0));
    system.SetSystemValue("Conf", "CtdSensorInstalled", u8(o.ctd ? 1 : 0));
    system.SetSystemValue("Conf", "GpsInstalled", u8(o.gps ? 1 : 0));
    system.SetSystemValue("Conf", "LisstSensorInstalled", u8(o.lisst ? 1 : 0));

    SetHeader(system, "Oper", 14, kOperSize);
    // The operating structure is the same for every simulated instrument.
    constexpr std::pair<const char*, int> kOper[] = {
        {"NumberOfPingsPerBeam", 20},
        {"SampInterval", 4},
        {"Lag", 4},
        {"PulseLength", 16},
        {"RecLength", 16},
        {"MinBlankLength", 20},
        {"OperatingRangeInMeters", 20},
        {"BlankLenCohInCm", 5},
        {"PlenCohInCm", 10},
        {"SampLenCohInCm", 10},
        {"PlagCoh", 20},
        {"ActualPlagCoh", 20},
        {"MinCorrLevel", 20},
    };
    for (const auto& [key, value] : kOper)
        system.SetSystemValue("Oper", key, i32(value));

    SetHeader(system, "Setup", 12, kUserSize);
    system.SetSystemValue("Setup", "UserTemperature", Variant(o.temperature));
    system.SetSystemValue("Setup", "UserSalinity", Variant(o.salinity));
    system.SetSystemValue("Setup", "SoundSpeed", i32(1500));
    system.SetSystemValue("Setup", "NumberOfCells", i32(o.cells));
    const double cell_unit = o.pulse_coherent ? 1000.0 : 100.0;
    system.SetSystemValue("Setup", "CellSizeInCm", i32(std::lround(o.cell_size_m * cell_unit)));
    system.SetSystemValue("Setup", "BlankingDistanceInCm", i32(std::lround(o.blanking_m * 100)));
    system.SetSystemValue("Setup", "SensorDepthInCm", i32(std::lround(o.sensor_depth_m * 100)));
    system.SetSystemValue("Setup", "TemperatureMode", u8(1));
    system.SetSystemValue("Setup", "AveragingInterval", i32(o.profiling_interval_s));
    system.SetSystemValue("Setup", "ProfilingInterval", i32(o.profiling_interval_s));
    system.SetSystemValue("Setup", "PingInterval", i32(1));
    system.SetSystemValue("Setup", "ProfilesPerBurst", i32(o.profiles_per_burst));
    system.SetSystemValue("Setup", "CoordinateSystem", u8(o.coordinate_system));
    system.SetSystemValue("Setup", "DeploymentName", Variant("SIM"));
    system.SetSystemValue("Options", "BottomTrack",
                          u8(o.bottom_track_installed ? o.bottom_track : 0));
    system.SetSystemValue("Setup", "PCMode", u8(o.pulse_coherent ? 1 : 0));
    system.SetSystemValue("Setup", "GpsEnabled", u8(o.gps ? 1 : 0));

    COrvSystemConverter converter(system);
    OrvConfRecord conf;
    converter.BuildConf(conf);
    Structures s;
    s.conf.assign(conf.bytes.begin(), conf.bytes.end());
    converter.BuildOper(conf, s.oper);
    converter.BuildUser(conf, s.user);
    return s;
}

Setup ReadSetup(const Structures& s) {
    COrvSystem system;
    COrvSystemConverter converter(system);
    // Has to come first: ReadOper and ReadUser are given the configuration record decoded here.
    converter.ReadConf(s.conf);
    converter.ReadOper(s.oper, converter.ConfRecord());
    converter.ReadUser(s.user, converter.ConfRecord());

    Setup u;
    u.record = ReadRecordConfiguration(*system.System());
    // The limited counts are written back to the record configuration as well. Compose sizes its
    // arrays by u.beams and u.cells while the encoder is handed u.record, so the two must agree.
    u.beams = std::clamp(u.record.beams, 1, 4);
    u.record.beams = u.beams;
    // Zero cells are allowed and give a record without profile data; a count above 200 is cut to
    // 200.
    u.cells = std::clamp(u.record.cells, 0, 200);
    u.record.cells = u.cells;
    u.bottom_track = u.record.bottomTrackMode;
    u.pulse_coherent = u.record.pcMode != 0;
    u.firmware = system.SoftwareVersion();
    u.frequency_code = system.SystemFreq();
    u.serial_number = system.SerialNumber();
    const auto matrix = system.SystemNode("Conf/XformMat");
    // Stops at the shorter of the two, so a node with fewer than 16 items leaves the remaining
    // entries of xform as they were.
    for (int i = 0; i < 16 && i < matrix->Count(); ++i) {
        u.xform[static_cast<std::size_t>(i)] = matrix->GetItemValue(i, Variant(0)).ToInt32();
    }
    u.sw_blank_m = system.SystemAs<double>("Oper", "BlankLenCohInCm", 0) * 0.01;
    u.sw_pulse_m = system.SystemAs<double>("Oper", "PlenCohInCm", 0) * 0.01;
    u.sw_sample_m = system.SystemAs<double>("Oper", "SampLenCohInCm", 0) * 0.01;
    u.cell_size_raw = system.CellSizeInCm();
    // The reverse of the scaling in DefaultStructures: a raw 50 is 0.05 m in pulse-coherent mode
    // and 0.5 m otherwise. It needs pulse_coherent, which is set above.
    u.cell_size_m = u.cell_size_raw * (u.pulse_coherent ? 0.001 : 0.01);
    u.blanking_m = system.BlankingDistanceInCm() * 0.01;
    u.sensor_depth_m = system.SystemAs<double>("Setup", "SensorDepthInCm", 0) * 0.01;
    // An interval of zero or less becomes one second, so whoever uses it has a positive time
    // between profiles.
    u.profiling_interval_s = std::max<int>(1, system.ProfilingInterval());
    u.coordinate_system = system.CoordinateSystem();
    return u;
}

}  // namespace tarvik::sim
