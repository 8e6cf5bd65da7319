#pragma once
// The simulator's event loop: the pseudo-terminal the program talks to, the control socket,
// and the instrument between them.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "sim/instrument.h"

namespace orvsim {

// The signals that end the simulator: held blocked from start-up and read from a signalfd by
// the event loop, so that every ending passes through its clean-up.
sigset_t TerminationSignals();

class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& o) noexcept {
        if (this != &o) {
            Reset();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    void Reset();

  private:
    int fd_ = -1;
};

class Simulator {
  public:
    Simulator(tarvik::sim::Instrument& instrument, const tarvik::sim::RiverModel& river,
              std::uint64_t seed);
    ~Simulator();

    // Creates the pseudo-terminal and the control socket; throws std::runtime_error.
    void Open(const std::string& control_path);
    const std::string& DevicePath() const { return device_path_; }
    const std::string& ControlPath() const { return control_path_; }
    // Runs until "quit", "hangup" or a termination signal.
    void Run();

    // One control command line in, one reply line out (no line end).
    std::string Control(const std::string& line);

  private:
    struct Client {
        FileDescriptor fd;
        std::string in;
        std::string out;
    };

    // "silent on|off": while on, the instrument hears nothing (a switched-off or unplugged
    // instrument on a live port); nullopt for another command.
    std::optional<std::string> SilenceControl(const std::string& command,
                                              const std::vector<std::string>& args);
    // The compass commands (heading, turn, compassnoise, noheading); none for another.
    std::optional<std::string> CompassControl(const std::string& command,
                                              const std::vector<std::string>& args);
    void ReadLine(std::chrono::steady_clock::time_point now);
    void FlushLine();
    void AcceptClient();
    bool ServeClient(Client& client);

    tarvik::sim::Instrument& instrument_;
    const tarvik::sim::RiverModel& river_;
    std::mt19937_64 noise_rng_;
    FileDescriptor master_;
    FileDescriptor slave_;  // held open so the line survives the program closing its side
    FileDescriptor listener_;
    FileDescriptor signals_;
    std::vector<Client> clients_;
    std::string device_path_;
    std::string control_path_;
    std::string line_out_;
    std::chrono::steady_clock::time_point stall_until_{};
    bool stop_ = false;
    bool hang_up_ = false;
    bool silent_ = false;
};

}  // namespace orvsim
