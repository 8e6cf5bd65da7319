#pragma once
// Composes the simulated instrument's real-time records from the river at the instrument's
// location: per cell the velocity of the river's profile at the cell's depth (in the configured
// coordinate system), per beam a bottom-track depth and velocity, the sensors, and Gaussian
// noise drawn from a seeded generator so runs repeat.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "sim/river_model.h"
#include "sim/sim_structures.h"

namespace tarvik::sim {

struct ClockTime {
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0, sec100 = 0;
};

class RecordComposer {
  public:
    RecordComposer(const RiverModel& river, std::uint64_t seed)
        : river_(river), seed_(seed), rng_(seed) {}

    // Each collection draws its noise from a stream of its own (by its number from 1), so the
    // records of a collection do not depend on how many the one before sent before it stopped.
    void StartCollection(std::uint64_t number);

    // One record of setup.RecordLength() bytes, sync byte and checksum included.
    std::vector<std::uint8_t> Compose(const Setup& setup, double x, const ClockTime& time,
                                      std::uint32_t number);

    // The instrument's heading for the records that follow (the river's until set).
    void SetHeading(double degrees) { heading_ = degrees; }

    // The velocity vector (three components) the instrument reports at depth d below the
    // surface, in the setup's coordinate system, before noise; beam coordinates give up to four.
    std::array<double, 4> WaterVelocity(const Setup& setup, double x, double depth) const;

    // Byte sent per beam as noise (0.1 counts) and amplitude in water / beyond the bed.
    static constexpr int kNoiseByte = 200;
    static constexpr int kBedAmplitude = 25;

  private:
    double Gauss(double sigma);
    double HeadingDegrees() const { return heading_ ? *heading_ : river_.Description().heading; }

    const RiverModel& river_;
    std::uint64_t seed_;
    std::mt19937_64 rng_;
    std::optional<double> heading_;
};

}  // namespace tarvik::sim
