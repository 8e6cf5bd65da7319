#pragma once
// The simulated instrument's three configuration structures ("CONF" 96 bytes, "OPER" 64,
// "USER" 256) as the instrument keeps them, the defaults it starts with, and the setup it
// reads back out of them to shape its records.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "instrument/record_configuration.h"

namespace tarvik::sim {

constexpr std::size_t kConfSize = 96;
constexpr std::size_t kOperSize = 64;
constexpr std::size_t kUserSize = 256;

// What the simulator is told to play (its command-line options).
struct InstrumentOptions {
    std::string model = "ORV";
    int frequency_code = 1;  // SystemType: 0 3000 kHz, 1 1500 kHz, ... 7 125 kHz
    int beams = 3;
    int cells = 10;
    int firmware = 90;  // "CONF" SoftwareVersion
    std::string serial_number = "OR1001";
    bool bottom_track_installed = true;
    int bottom_track = 1;  // "USER" BottomTrack mode: 0, 1, or 2 (with shallow-water ping)
    bool pulse_coherent = false;
    bool ctd = false;
    bool gps = false;
    bool external_sensor = false;
    bool lisst = false;
    int coordinate_system = 2;  // 0 beam, 1 XYZ, 2 ENU
    double cell_size_m = 0.2;
    double blanking_m = 0.2;
    double sensor_depth_m = 0.05;
    int profiling_interval_s = 10;
    int profiles_per_burst = 20;
    double temperature = 12.0;
    double salinity = 0.0;
};

struct Structures {
    std::vector<std::uint8_t> conf = std::vector<std::uint8_t>(kConfSize);
    std::vector<std::uint8_t> oper = std::vector<std::uint8_t>(kOperSize);
    std::vector<std::uint8_t> user = std::vector<std::uint8_t>(kUserSize);
};

Structures DefaultStructures(const InstrumentOptions& options);

// What the records depend on, read from the structures the instrument holds now (through the
// program's own structure converter, so both ends agree on the layouts).
struct Setup {
    tarvik::RecordConfiguration record;  // beams, cells, blocks present, firmware
    int beams = 3;
    int cells = 10;
    int bottom_track = 0;
    bool pulse_coherent = false;
    int coordinate_system = 2;
    int firmware = 0;
    int frequency_code = 0;
    double cell_size_m = 0.2;  // millimetres on the wire in pulse-coherent mode
    int cell_size_raw = 20;
    double blanking_m = 0.2;
    double sensor_depth_m = 0.0;
    double profiling_interval_s = 1.0;
    double sw_blank_m = 0.0;  // shallow-water ping geometry
    double sw_pulse_m = 0.0;
    double sw_sample_m = 0.0;
    std::array<int, 16> xform{};
    std::string serial_number;

    bool ShallowWaterBlock() const { return record.ShallowWaterPresent(); }
    std::size_t RecordLength() const { return record.RecordSize(); }
};

Setup ReadSetup(const Structures& s);

// Cell-size limits of a frequency code, metres (the instrument's own table).
double MinCellSize(int frequency_code);
double MaxCellSize(int frequency_code);

}  // namespace tarvik::sim
