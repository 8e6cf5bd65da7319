/*
 * Holds the simulated instrument's three set-up blocks and their meaning. DefaultStructures
 * encodes the options into the hardware, operating and user blocks at fixed offsets, and ReadSetup
 * decodes the fields that shape a record back into metres, counts and flags. The two share no
 * table of offsets, so a field moved or rescaled in one has to change in the other. RecordLength
 * then derives the record size from the decoded set-up.
 */
#include "instrument/simulation/sim_structures.h"

#include <cmath>
#include <numbers>

#include "instrument/simulation/beam_geometry.h"
#include "instrument/simulation/byte_fields.h"

namespace tarvik::sim {

namespace {

constexpr double kMinCell[8] = {0.01, 0.02, 0.1, 0.2, 0.5, 0.04, 0.5, 0.5};
constexpr double kMaxCell[8] = {2, 4, 8, 12, 20, 5, 20, 20};

int Code(int frequency_code) {
    return frequency_code >= 0 && frequency_code < 8 ? frequency_code : 1;
}

void PutHeader(std::span<std::uint8_t> b, unsigned type, std::size_t size) {
    Put8(b, 0, type);
    Put8(b, 1, 1);
    Put16(b, 2, static_cast<int>(size));
    // ConfigTime: 2026-06-01 08:30:00 (year, day, month, minute, hour, sec100, second)
    Put16(b, 4, 2026);
    Put8(b, 6, 1);
    Put8(b, 7, 6);
    Put8(b, 8, 30);
    Put8(b, 9, 8);
}

}  // namespace

double MinCellSize(int frequency_code) {
    return kMinCell[Code(frequency_code)];
}
double MaxCellSize(int frequency_code) {
    return kMaxCell[Code(frequency_code)];
}

Structures DefaultStructures(const InstrumentOptions& o) {
    Structures s;
    std::span<std::uint8_t> conf(s.conf);
    // A hardware structure type of 16 carries the "USER" tail in both directions.
    PutHeader(conf, 16, kConfSize);
    Put8(conf, 12, static_cast<unsigned>(o.firmware));
    Put8(conf, 13, 10);
    Put8(conf, 14, 3);
    // The field is 10 bytes long and ends right before the frequency code, so a serial number of
    // 10 characters has no terminator.
    PutText(conf, 15, 10, o.serial_number);
    Put8(conf, 25, static_cast<unsigned>(o.frequency_code));
    Put8(conf, 26, static_cast<unsigned>(o.beams));
    Put8(conf, 27, 1);
    Put16(conf, 28, kSlantTenths);
    Put8(conf, 30, 1);  // orientation: the matrix applies as stored
    Put8(conf, 31, 1);  // compass
    Put8(conf, 33, 1);  // temperature sensor
    // The 16 matrix entries fill bytes 36 to 67 as signed 16-bit values, so negative entries
    // survive the trip through ReadSetup.
    const auto xform = XformMatrix(o.beams);
    for (std::size_t i = 0; i < 16; ++i)
        Put16(conf, 36 + 2 * i, xform[i]);
    Put8(conf, 79, o.external_sensor ? 1 : 0);
    Put8(conf, 81, o.ctd ? 1 : 0);
    Put8(conf, 86, o.gps ? 1 : 0);
    Put8(conf, 89, o.lisst ? 1 : 0);

    std::span<std::uint8_t> oper(s.oper);
    PutHeader(oper, 14, kOperSize);
    Put16(oper, 12, 20);  // pings per beam
    Put16(oper, 14, 4);
    Put16(oper, 16, 4);
    Put16(oper, 18, 16);
    Put16(oper, 20, 16);
    Put16(oper, 22, 20);  // MinBlankLength, cm
    Put16(oper, 24, 20);  // OperatingRangeInMeters
    Put16(oper, 26, 0);
    Put8(oper, 38, 0);
    Put16(oper, 39, 5);   // shallow-water blanking, cm
    Put16(oper, 41, 10);  // shallow-water pulse, cm
    Put16(oper, 43, 10);  // shallow-water sample, cm
    Put16(oper, 45, 20);  // shallow-water lag, cm
    Put16(oper, 47, 20);
    Put8(oper, 49, 20);

    std::span<std::uint8_t> user(s.user);
    PutHeader(user, 12, kUserSize);
    // Truncated, not rounded, to tenths: 12.58 is stored as 125.
    Put16(user, 12, static_cast<int>(std::trunc(o.temperature * 10)));
    Put16(user, 14, static_cast<int>(std::trunc(o.salinity * 10)));
    Put16(user, 16, 1500);
    Put16(user, 18, o.cells);
    // The cell size is in millimetres in pulse-coherent mode and otherwise in centimetres, so a
    // raw 50 means 0.05 m or 0.5 m. The flag at byte 254 decides how ReadSetup reads it.
    const double cell_unit = o.pulse_coherent ? 1000.0 : 100.0;
    Put16(user, 20, static_cast<int>(std::lround(o.cell_size_m * cell_unit)));
    Put16(user, 22, static_cast<int>(std::lround(o.blanking_m * 100)));
    Put32(user, 24, std::lround(o.sensor_depth_m * 100));
    Put8(user, 28, 1);
    // The interval is written twice; ReadSetup takes the one at byte 31.
    Put16(user, 29, o.profiling_interval_s);
    Put16(user, 31, o.profiling_interval_s);
    Put16(user, 33, 1);
    Put16(user, 39, o.profiles_per_burst);
    Put8(user, 41, static_cast<unsigned>(o.coordinate_system));
    PutText(user, 47, 9, "SIM");
    // A bottom track that is not installed is stored as 0 whatever mode was asked for, which also
    // drops its block from the records.
    Put8(user, 245, o.bottom_track_installed ? static_cast<unsigned>(o.bottom_track) : 0);
    Put8(user, 254, o.pulse_coherent ? 1 : 0);
    Put8(user, 255, o.gps ? 1 : 0);
    return s;
}

// The sizes must match the steps Compose takes: 36 bytes for the shallow-water block, then 18, 16,
// 48 and 8. Each cell of a beam adds 4 bytes, and the checksum 2. Bottom track alone with 3 beams
// and 20 cells gives 80 + 18 + 240 + 2 = 340.
std::size_t Setup::RecordLength() const {
    std::size_t l = ShallowWaterBlock() ? 116 : 80;
    if (bottom_track != 0)
        l += 18;
    if (ctd)
        l += 16;
    if (gps_enabled)
        l += 48;
    if (external_sensor)
        l += 8;
    return l + 4 * static_cast<std::size_t>(cells) * static_cast<std::size_t>(beams) + 2;
}

Setup ReadSetup(const Structures& s) {
    const std::span<const std::uint8_t> conf(s.conf);
    const std::span<const std::uint8_t> oper(s.oper);
    const std::span<const std::uint8_t> user(s.user);
    Setup u;
    u.firmware = static_cast<int>(Get8(conf, 12));
    // Stops at the first zero or after 10 characters; without the limit a full-length number would
    // run into the frequency code.
    for (std::size_t i = 0; i < 10 && conf[15 + i] != 0; ++i)
        u.serial_number += static_cast<char>(conf[15 + i]);
    u.frequency_code = static_cast<int>(Get8(conf, 25));
    // Held to 1 to 4, as the record has four slots per beam field and the velocity array four
    // entries.
    u.beams = std::max(1, std::min(4, static_cast<int>(Get8(conf, 26))));
    for (std::size_t i = 0; i < 16; ++i)
        u.xform[i] = GetS16(conf, 36 + 2 * i);
    u.external_sensor = Get8(conf, 79) != 0;
    u.ctd = Get8(conf, 81) != 0;
    u.sw_blank_m = GetU16(oper, 39) * 0.01;
    u.sw_pulse_m = GetU16(oper, 41) * 0.01;
    u.sw_sample_m = GetU16(oper, 43) * 0.01;
    // A negative count becomes 0. With the cap of 200 and four beams the longest record is 3408
    // bytes, well within its 16-bit length field.
    u.cells = std::max(0, std::min(200, GetS16(user, 18)));
    // Has to be read before the cell size below, whose unit depends on it.
    u.pulse_coherent = Get8(user, 254) != 0;
    u.cell_size_raw = static_cast<int>(GetU16(user, 20));
    u.cell_size_m = u.cell_size_raw * (u.pulse_coherent ? 0.001 : 0.01);
    u.blanking_m = GetU16(user, 22) * 0.01;
    u.sensor_depth_m = GetS32(user, 24) * 0.01;
    u.profiling_interval_s = std::max(1, GetS16(user, 31));
    u.coordinate_system = static_cast<int>(Get8(user, 41));
    u.bottom_track = static_cast<int>(Get8(user, 245));
    // The GPS block follows the user block's flag, not the installed flag in the hardware block.
    u.gps_enabled = Get8(user, 255) != 0;
    return u;
}

}  // namespace tarvik::sim
