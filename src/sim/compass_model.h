#pragma once
// The simulated instrument's compass: a heading that holds, or turns at a set rate as the
// operator swings the instrument, with Gaussian noise on every reading, and readings that carry
// no heading (a compass not settled) on request.
#include <chrono>
#include <cstdint>
#include <random>
#include <string>

namespace tarvik::sim {

class CompassModel {
  public:
    using Clock = std::chrono::steady_clock;

    CompassModel(double heading_degrees, double noise_degrees, std::uint64_t seed);

    // From now on the heading is this, turning on at the rate set.
    void SetHeading(double degrees, Clock::time_point now);
    // Degrees a second, clockwise when positive; the turn starts from the heading at now.
    void SetTurnRate(double degrees_per_second, Clock::time_point now);
    // Standard deviation of each reading, degrees (0: readings are exact).
    void SetNoise(double degrees) { noise_ = degrees < 0.0 ? 0.0 : degrees; }
    // The next `count` readings carry no heading.
    void DropHeadings(int count) { drop_ = count < 0 ? 0 : count; }

    // The heading at that time, without noise, in [0, 360).
    double Heading(Clock::time_point at) const;
    double TurnRate() const { return rate_; }
    double Noise() const { return noise_; }

    // One line of compass output for the reading at that time: "HPR <n> <heading> <pitch>
    // <roll>" and CR LF; "---" stands for a heading the compass did not give.
    std::string Reading(Clock::time_point at);

  private:
    double base_;  // heading at since_
    Clock::time_point since_{};
    double rate_ = 0.0;
    double noise_;
    int drop_ = 0;
    int sequence_ = 0;
    std::mt19937_64 rng_;
};

}  // namespace tarvik::sim
