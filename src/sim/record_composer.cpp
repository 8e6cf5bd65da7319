/*
 * Turns the state of the river at one position into the bytes of one sample record. Compose draws
 * a noisy bed depth first, then fills header, clock and sensors, the optional shallow-water and
 * bottom-track blocks and finally the cells, before EncodeSampleRecord packs it all. Velocities
 * come from WaterVelocity without noise and get it just before they are scaled to integers. The
 * random draws share one generator, so adding, dropping or reordering a draw changes the later
 * values of the same collection. StartCollection has to run before the first record of a
 * collection for its noise to depend on the collection number.
 */
#include "sim/record_composer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "instrument/sample_record.h"
#include "sim/beam_geometry.h"

namespace tarvik::sim {

namespace {

// Degrees to radians, for the standard trigonometric functions.
constexpr double kDeg = std::numbers::pi / 180.0;
// The largest 16-bit signed value marks a cell or bottom-track beam without a velocity.
constexpr int kNone = 32767;

// The limit of 32000 keeps the result inside 16 bits and away from kNone, so a real velocity
// cannot be taken for a missing one: 1.2346 m/s gives 1235, 40 m/s gives 32000.
int MillimetresPerSecond(double v) {
    const long mm = std::lround(v * 1000.0);
    return static_cast<int>(std::clamp<long>(mm, -32000, 32000));
}

}  // namespace

void RecordComposer::StartCollection(std::uint64_t number) {
    // seed_seq works on 32-bit values, so both 64-bit numbers go in as low and high halves; no bit
    // of either is lost.
    std::seed_seq seq{static_cast<std::uint32_t>(seed_), static_cast<std::uint32_t>(seed_ >> 32),
                      static_cast<std::uint32_t>(number), static_cast<std::uint32_t>(number >> 32)};
    rng_.seed(seq);
}

double RecordComposer::Gauss(double sigma) {
    // A normal distribution needs a positive sigma. Returning early also draws nothing, so
    // switching one noise off shifts the values the others receive.
    if (sigma <= 0.0)
        return 0.0;
    // Made anew for each call: a distribution kept between calls could hold back a value from
    // before StartCollection reseeded the generator.
    std::normal_distribution<double> n(0.0, sigma);
    return n(rng_);
}

std::array<double, 4> RecordComposer::WaterVelocity(const Setup& setup, double x,
                                                    double depth) const {
    const double speed = river_.Speed(x, depth);
    const double bearing = river_.FlowBearing() * kDeg;
    const double east = speed * std::sin(bearing);
    const double north = speed * std::cos(bearing);
    std::array<double, 3> v{east, north, 0.0};
    // System 2 keeps east, north, up; the others are turned by the heading. With heading 90 and
    // water moving east at 1 m/s, X becomes 0 and Y becomes 1: flow along the heading shows up in
    // Y.
    if (setup.coordinate_system != 2) {
        // XYZ: the instrument's Y axis points along its heading, X 90 degrees to its right.
        const double h = HeadingDegrees() * kDeg;
        v = {east * std::cos(h) - north * std::sin(h), east * std::sin(h) + north * std::cos(h),
             0.0};
    }
    // System 0 goes one step further, from XYZ to the beams, so the rotation above has to come
    // first.
    if (setup.coordinate_system == 0)
        return XyzToBeam(setup.xform, setup.beams, v);
    return {v[0], v[1], v[2], 0.0};
}

std::vector<std::uint8_t> RecordComposer::Compose(const Setup& setup, double x,
                                                  const ClockTime& time, std::uint32_t number) {
    const RiverDescription& river = river_.Description();
    const auto beams = static_cast<std::size_t>(setup.beams);
    const auto cells = static_cast<std::size_t>(setup.cells);
    // Drawn once per record, so the cells and the bottom track agree on where the bed lies; noise
    // cannot push it above the surface.
    const double depth = std::max(0.0, river_.Depth(x) + Gauss(river.depth_noise));

    SampleRecord r;
    // Header bytes the program does not read: record kind, length, serial number, layout.
    r.header[1] = 0x10;
    const std::size_t length = setup.RecordLength();
    // Two-byte numbers in the header are stored low byte first.
    r.header[2] = static_cast<std::uint8_t>(length);
    r.header[3] = static_cast<std::uint8_t>(length >> 8);
    for (std::size_t i = 0; i < 10 && i < setup.serial_number.size(); ++i) {
        r.header[4 + i] = static_cast<std::uint8_t>(setup.serial_number[i]);
    }
    r.header[24] = static_cast<std::uint8_t>(time.sec100);
    r.header[26] = static_cast<std::uint8_t>(setup.beams);
    r.header[27] = static_cast<std::uint8_t>(setup.cells);
    const auto blank = static_cast<std::uint16_t>(std::lround(setup.blanking_m * 100));
    r.header[38] = static_cast<std::uint8_t>(blank);
    r.header[39] = static_cast<std::uint8_t>(blank >> 8);

    r.statusWord = number;
    r.year = time.year;
    r.month = time.month;
    r.day = time.day;
    r.hour = time.hour;
    r.minute = time.minute;
    r.second = time.second;
    // The raw number counts millimetres in pulse-coherent mode and centimetres otherwise;
    // ReadSetup uses the same rule to get metres.
    r.scaledWord = static_cast<std::uint16_t>(setup.cell_size_raw);
    // fmod keeps the sign, so noise around north can leave a small negative angle, which the next
    // step lifts into 0 to 360.
    double heading = std::fmod(HeadingDegrees() + Gauss(0.2), 360.0);
    if (heading < 0)
        heading += 360.0;
    // Tenths of a degree. Rounding can still reach a full turn, hence the remainder: 359.97 gives
    // 3600 and is sent as 0.
    r.heading = static_cast<std::int16_t>(std::lround(heading * 10) % 3600);
    r.pitch = static_cast<std::int16_t>(std::lround(Gauss(0.5) * 10));
    r.roll = static_cast<std::int16_t>(std::lround(Gauss(0.5) * 10));
    r.temperature = static_cast<std::int16_t>(std::lround((river.temperature + Gauss(0.01)) * 100));
    r.coherentByte = setup.pulse_coherent ? 1 : 0;
    for (std::size_t b = 0; b < beams && b < 4; ++b)
        r.noise[b] = kNoiseByte;
    r.voltage = 60;  // 12 V

    const double top = river_.TopOfFlow(x);
    const auto noisy = [&](double v) { return v + Gauss(river.velocity_noise); };
    if (setup.ShallowWaterBlock()) {
        // The sampled layer starts after the blank and half the pulse. With 0.05 m blank, 0.10 m
        // pulse and 0.10 m sample its middle lies 0.15 m below the sensor.
        const double os = setup.sw_blank_m + setup.sw_pulse_m / 2;
        const double cell_depth = setup.sensor_depth_m + os + setup.sw_sample_m / 2;
        const bool water = cell_depth > top && cell_depth < depth;
        const auto v = WaterVelocity(setup, x, cell_depth);
        for (std::size_t b = 0; b < 4; ++b) {
            const bool valid = water && b < beams;
            // This block marks a missing velocity with 9999, not with kNone.
            r.swVelocity[b] =
                static_cast<std::int16_t>(valid ? MillimetresPerSecond(noisy(v[b])) : 9999);
            r.swQuality[b] = valid ? 100 : 0;
        }
    }
    if (setup.bottom_track != 0) {
        const bool found = depth > setup.sensor_depth_m;
        r.btStatus = found ? 1 : 0;
        for (std::size_t b = 0; b < 4; ++b) {
            const bool valid = found && b < beams;
            // Measured from the sensor, not from the surface, with noise of its own per beam on
            // top of the record's depth noise.
            const double range = depth - setup.sensor_depth_m + Gauss(river.depth_noise);
            r.btDepth[b] =
                static_cast<std::uint16_t>(valid ? std::lround(std::max(0.0, range) * 100) : 0);
            // The instrument is held still, so the bed velocity is noise around zero with a
            // deviation of 5 mm/s.
            r.btVelocity[b] =
                static_cast<std::int16_t>(valid ? MillimetresPerSecond(Gauss(0.005)) : kNone);
        }
    }
    r.sensor = {static_cast<std::int32_t>(std::lround(river.temperature * 10000)), 0,
                static_cast<std::int32_t>(std::lround(setup.sensor_depth_m * 1000)),
                static_cast<std::int32_t>(std::lround(river.salinity * 10000))};

    // Start with each cell marked as having no water; the loop below overwrites just those inside
    // the flow.
    r.velocity.assign(beams, std::vector<std::int16_t>(cells, kNone));
    r.stdError.assign(beams, std::vector<std::uint8_t>(cells, 0));
    r.amplitude.assign(beams, std::vector<std::uint8_t>(cells, kBedAmplitude));
    const auto error_byte =
        static_cast<std::uint8_t>(std::clamp(std::lround(river.velocity_noise * 1000), 0L, 255L));
    for (std::size_t c = 0; c < cells; ++c) {
        // The centre of the first cell lies a whole cell beyond the blanking: sensor 0.1 m,
        // blanking 0.2 m and cells of 0.5 m give 0.8 m, then 1.3 m.
        const double cell_depth = setup.sensor_depth_m + setup.blanking_m +
                                  setup.cell_size_m * static_cast<double>(c + 1);
        if (!(cell_depth > top && cell_depth < depth))
            continue;
        const auto v = WaterVelocity(setup, x, cell_depth);
        // v holds four values, so beams must not exceed four; ReadSetup clamps it to that.
        for (std::size_t b = 0; b < beams; ++b) {
            r.velocity[b][c] = static_cast<std::int16_t>(MillimetresPerSecond(noisy(v[b])));
            r.stdError[b][c] = error_byte;
            // Falls by 4 counts per cell from 160 and stays at 60 from index 25 on, well above
            // kBedAmplitude.
            r.amplitude[b][c] =
                static_cast<std::uint8_t>(std::max(60L, 160L - 4L * static_cast<long>(c)));
        }
    }
    return EncodeSampleRecord(r, setup.record);
}

}  // namespace tarvik::sim
