#pragma once
// A noisy serial line for tests: a pseudo-terminal of its own between the program and the
// instrument simulator's device, passing bytes both ways and damaging some. Each byte has one
// bit flipped with the given probability, drawn per direction from a generator seeded with
// `seed`, so the damage depends only on the seed and the order of the bytes. It runs on a
// thread of its own until the object goes; every wait on it is bounded.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace tarvik::test {

class NoisyLine {
  public:
    NoisyLine(const std::string& instrumentDevice, double rate, std::uint64_t seed);
    ~NoisyLine();
    NoisyLine(const NoisyLine&) = delete;
    NoisyLine& operator=(const NoisyLine&) = delete;

    bool Started() const { return !device_.empty(); }
    // Where the program connects.
    const std::string& Device() const { return device_; }
    // Bytes damaged so far, both directions.
    long Damaged() const { return damaged_.load(); }

  private:
    void Run(std::stop_token stop, std::uint64_t seed);

    double rate_;
    int master_ = -1;      // our pseudo-terminal, the program's side
    int slave_ = -1;       // held open so the line survives the program closing its side
    int instrument_ = -1;  // the simulator's device
    std::string device_;
    std::atomic<long> damaged_{0};
    std::jthread thread_;
};

}  // namespace tarvik::test
