/*
 * Builds one binary data record of the simulated instrument from the river model and the current
 * set-up. Compose draws one noisy depth, writes the fixed 80-byte header, then the optional
 * blocks, the velocity, error and amplitude arrays, and last the checksum. The parts are placed by
 * a running offset that has to advance by the same sizes as Setup::RecordLength adds up. All noise
 * comes from one generator through Gauss, so adding, dropping or reordering draws changes the
 * values that follow.
 */
#include "instrument/simulation/record_composer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "instrument/instrument_checksum.h"
#include "instrument/simulation/beam_geometry.h"
#include "instrument/simulation/byte_fields.h"

namespace tarvik::sim {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// Marks a velocity that was not measured. MillimetresPerSecond stops at 32000, so a measured value
// cannot equal it.
constexpr int kNone = 32767;

// Rounds to whole millimetres per second and clamps to fit a signed 16-bit field: 1.2346 m/s gives
// 1235, and 40 m/s gives 32000.
int MillimetresPerSecond(double v) {
    const long mm = std::lround(v * 1000.0);
    return static_cast<int>(std::clamp<long>(mm, -32000, 32000));
}

}  // namespace

// A sigma of 0 or less returns exactly 0 and draws nothing from the generator, since the
// distribution requires a positive sigma. The distribution is made anew on each call, so the only
// state carried over is that of rng_.
double RecordComposer::Gauss(double sigma) {
    if (sigma <= 0.0)
        return 0.0;
    std::normal_distribution<double> n(0.0, sigma);
    return n(rng_);
}

std::array<double, 4> RecordComposer::WaterVelocity(const Setup& setup, double x,
                                                    double depth) const {
    const double speed = river_.Speed(x, depth);
    // The bearing runs clockwise from north, hence sine for east and cosine for north: at 90
    // degrees the whole speed goes east.
    const double bearing = river_.FlowBearing() * kDeg;
    const double east = speed * std::sin(bearing);
    const double north = speed * std::cos(bearing);
    std::array<double, 3> v{east, north, 0.0};
    if (setup.coordinate_system != 2) {
        // XYZ: the instrument's X axis points along its heading, Y 90 degrees to its right.
        const double h = HeadingDegrees() * kDeg;
        v = {east * std::cos(h) - north * std::sin(h), east * std::sin(h) + north * std::cos(h),
             0.0};
    }
    // System 0 turns the rotated vector into beam velocities with the stored matrix, while system
    // 2 skipped the rotation above and leaves as east and north.
    if (setup.coordinate_system == 0)
        return XyzToBeam(setup.xform, setup.beams, v);
    // The fourth slot has no component of its own here, so with four beams it carries only the
    // noise added later.
    return {v[0], v[1], v[2], 0.0};
}

std::vector<std::uint8_t> RecordComposer::Compose(const Setup& setup, double x,
                                                  const ClockTime& time, std::uint32_t number) {
    const RiverDescription& river = river_.Description();
    const std::size_t length = setup.RecordLength();
    // The vector starts zeroed, so header bytes and blocks that are not written below are sent as
    // 0.
    std::vector<std::uint8_t> record(length);
    std::span<std::uint8_t> r(record);
    const auto beams = static_cast<std::size_t>(setup.beams);
    const auto cells = static_cast<std::size_t>(setup.cells);
    // One noisy depth serves the whole record, so the cells and the bottom track agree on where
    // the bed is. Noise in shallow water could push it below 0, hence the floor.
    const double depth = std::max(0.0, river_.Depth(x) + Gauss(river.depth_noise));

    // Header: sync, record kind, length, serial number, record number, clock, set-up, sensors.
    Put8(r, 0, 0xA5);
    Put8(r, 1, 0x10);
    Put16(r, 2, static_cast<int>(length));
    PutText(r, 4, 10, setup.serial_number);
    Put32(r, 14, number);
    Put16(r, 18, time.year);
    // Day comes before month and minute before hour, the same order as the configuration time in
    // the structures.
    Put8(r, 20, static_cast<unsigned>(time.day));
    Put8(r, 21, static_cast<unsigned>(time.month));
    Put8(r, 22, static_cast<unsigned>(time.minute));
    Put8(r, 23, static_cast<unsigned>(time.hour));
    Put8(r, 24, static_cast<unsigned>(time.sec100));
    Put8(r, 25, static_cast<unsigned>(time.second));
    Put8(r, 26, static_cast<unsigned>(setup.beams));
    Put8(r, 27, static_cast<unsigned>(setup.cells));
    Put16(r, 36, setup.cell_size_raw);
    Put16(r, 38, static_cast<int>(std::lround(setup.blanking_m * 100)));
    double heading = std::fmod(HeadingDegrees() + Gauss(0.2), 360.0);
    if (heading < 0)
        heading += 360.0;
    // The remainder is taken after rounding: 359.97 degrees rounds to 3600 tenths, which has to
    // wrap to 0.
    Put16(r, 40, static_cast<int>(std::lround(heading * 10)) % 3600);
    Put16(r, 42, static_cast<int>(std::lround(Gauss(0.5) * 10)));
    Put16(r, 44, static_cast<int>(std::lround(Gauss(0.5) * 10)));
    Put16(r, 46, static_cast<int>(std::lround((river.temperature + Gauss(0.01)) * 100)));
    Put16(r, 48, 0);
    Put8(r, 58, setup.pulse_coherent ? 1 : 0);
    for (std::size_t b = 0; b < 4; ++b)
        Put8(r, 68 + b, b < beams ? kNoiseByte : 0);
    Put8(r, 75, 60);  // 12 V

    const double top = river_.TopOfFlow(x);
    const auto noisy = [&](double v) { return v + Gauss(river.velocity_noise); };
    std::size_t at = 80;
    if (setup.ShallowWaterBlock()) {
        // The cell's centre lies below the sensor by the blanking, half the pulse and half the
        // sample. With 5, 10 and 10 cm that is 5 + 5 + 5 = 15 cm.
        const double os = setup.sw_blank_m + setup.sw_pulse_m / 2;
        const double cell_depth = setup.sensor_depth_m + os + setup.sw_sample_m / 2;
        const bool water = cell_depth > top && cell_depth < depth;
        const auto v = WaterVelocity(setup, x, cell_depth);
        for (std::size_t b = 0; b < 4; ++b) {
            const bool valid = water && b < beams;
            // This block marks a missing velocity with 9999, not with kNone.
            Put16(r, at + 24 + 2 * b, valid ? MillimetresPerSecond(noisy(v[b])) : 9999);
            Put8(r, at + 32 + b, valid ? 100 : 0);
        }
        at += 36;
    }
    if (setup.bottom_track != 0) {
        const bool found = depth > setup.sensor_depth_m;
        // From firmware 88 on the found flag sits in the block's second byte; before that it sits
        // in the first. The other byte stays 0.
        Put8(r, at + (setup.firmware >= 88 ? 1 : 0), found ? 1 : 0);
        for (std::size_t b = 0; b < 4; ++b) {
            const bool valid = found && b < beams;
            const double range = depth - setup.sensor_depth_m + Gauss(river.depth_noise);
            Put16(r, at + 2 + 2 * b,
                  valid ? static_cast<int>(std::lround(std::max(0.0, range) * 100)) : 0);
            // The bed velocity is only noise around 0, as the simulated instrument does not move
            // over the ground.
            Put16(r, at + 10 + 2 * b, valid ? MillimetresPerSecond(Gauss(0.005)) : kNone);
        }
        at += 18;
    }
    if (setup.ctd) {
        Put32(r, at, std::lround(river.temperature * 10000));
        Put32(r, at + 4, 0);
        Put32(r, at + 8, std::lround(setup.sensor_depth_m * 1000));
        Put32(r, at + 12, std::lround(river.salinity * 10000));
        at += 16;
    }
    // The GPS and external sensor blocks stay zero but still take their space, or the arrays after
    // them would start too early.
    if (setup.gps_enabled)
        at += 48;
    if (setup.external_sensor)
        at += 8;

    // Velocities take two bytes, errors and amplitudes one each. With only bottom track on, 3
    // beams and 20 cells, they start at 98, 218 and 278 and end at 338, where the checksum goes.
    const std::size_t velocities = at;
    const std::size_t errors = velocities + 2 * beams * cells;
    const std::size_t amplitudes = errors + beams * cells;
    for (std::size_t c = 0; c < cells; ++c) {
        // Cell 0 lies one full cell size beyond the blanking: sensor at 0.1 m, blanking 0.2 m and
        // cells of 0.5 m put it at 0.8 m.
        const double cell_depth = setup.sensor_depth_m + setup.blanking_m +
                                  setup.cell_size_m * static_cast<double>(c + 1);
        const bool water = cell_depth > top && cell_depth < depth;
        const auto v = WaterVelocity(setup, x, cell_depth);
        for (std::size_t b = 0; b < beams; ++b) {
            // Each array holds all cells of one beam before the next beam: with 20 cells, beam 1,
            // cell 2 is index 22.
            const std::size_t i = b * cells + c;
            Put16(r, velocities + 2 * i, water ? MillimetresPerSecond(noisy(v[b])) : kNone);
            Put8(r, errors + i,
                 water ? static_cast<unsigned>(
                             std::clamp(std::lround(river.velocity_noise * 1000), 0L, 255L))
                       : 0);
            // The amplitude falls by 4 per cell from 160 and stays at 60 from cell 25 on. Cells
            // outside the water get the bed value.
            Put8(r, amplitudes + i,
                 water ? static_cast<unsigned>(std::max(60L, 160L - 4L * static_cast<long>(c)))
                       : kBedAmplitude);
        }
    }
    // The sum covers everything before its own two bytes, so it has to come after every other
    // field is written.
    const std::uint16_t sum = InstrumentChecksum(record.data(), length - 2);
    Put16(r, length - 2, sum);
    return record;
}

}  // namespace tarvik::sim
