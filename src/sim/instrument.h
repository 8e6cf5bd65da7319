#pragma once
// The instrument's side of the serial dialogue (docs/instrument-protocol.md): takes the bytes
// the host sends, answers them, and produces records and compass lines when they are due.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/compass_model.h"
#include "sim/record_composer.h"
#include "sim/river_model.h"
#include "sim/sim_structures.h"

namespace tarvik::sim {

using SteadyClock = std::chrono::steady_clock;

struct Behaviour {
    double speed = 1.0;    // pacing factor: intervals are divided by it
    std::string cs_reply;  // replaces the cell-size limit line when not empty
    std::string nc_reply;  // replaces the cell-count limit line when not empty
    std::string sent_log;  // every intact record sent is appended here when not empty
    std::string replay;    // a capture file played back after "Start" instead of records
};

class Instrument {
  public:
    Instrument(const InstrumentOptions& options, const RiverModel& river, std::uint64_t seed,
               Behaviour behaviour);

    void Receive(std::string_view bytes, SteadyClock::time_point now);
    // Produces what is due by now (at most one record or compass line per call).
    void Tick(SteadyClock::time_point now);
    // When Tick next has something to do; nullopt when idle.
    std::optional<SteadyClock::time_point> NextDue() const;
    std::string TakeOutput();
    // Bytes for the line that do not come from the dialogue (fault injection).
    void Inject(std::string bytes) { out_ += std::move(bytes); }

    void Move(double x) { x_ = x; }
    double Position() const { return x_; }
    void CorruptNextRecord() { corrupt_next_ = true; }
    // The next record carries an impossible first cell velocity (32.760 m/s) under a checksum
    // that agrees: damage the checksum cannot see.
    void ForgeNextRecord() { forge_next_ = true; }
    // Holds the record stream (the dialogue goes on); records due meanwhile are not sent.
    void Pause(bool paused) { paused_ = paused; }
    std::uint64_t RecordsSent() const { return records_sent_; }
    const char* StateName() const;
    const tarvik::sim::Structures& Structures() const { return structures_; }
    // The compass the operator turns (heading, turn rate, noise).
    CompassModel& Compass() { return compass_; }
    // The instrument's clock as the host set it (UTC of this machine plus the offset set).
    ClockTime ClockNow() const { return Now(); }

  private:
    enum class State { Command, Collecting, Compass, Writing };

    void Command(const std::string& line, SteadyClock::time_point now);
    void Reply(const std::string& text) { out_ += text; }
    void Prompt() { out_ += ">"; }
    void Error(const std::string& reason) { out_ += "ERROR: " + reason + "\r\n>"; }
    void StartCollection(SteadyClock::time_point now);
    void StopStreaming();
    void FinishWrite();
    void SendRecord(SteadyClock::time_point now);
    void SendReplayChunk(SteadyClock::time_point now);
    ClockTime Now() const;
    std::vector<std::uint8_t>* StructureNamed(const std::string& name);

    InstrumentOptions options_;
    const RiverModel& river_;
    RecordComposer composer_;
    Behaviour behaviour_;
    tarvik::sim::Structures structures_;
    // The setup the structures describe, read again only when a structure is written: a
    // record is composed from it many times a second.
    Setup setup_;

    State state_ = State::Command;
    std::string line_;
    std::string out_;
    double x_ = 0.0;
    bool corrupt_next_ = false;
    bool forge_next_ = false;
    bool paused_ = false;
    std::uint64_t records_sent_ = 0;
    std::uint32_t record_number_ = 0;
    std::uint64_t collections_ = 0;
    SteadyClock::time_point next_due_{};
    std::chrono::seconds clock_offset_{0};
    CompassModel compass_;

    // A structure being written: its name, expected size, the bytes so far, last byte's time.
    std::string write_name_;
    std::size_t write_size_ = 0;
    std::string write_bytes_;
    SteadyClock::time_point write_last_{};

    std::ofstream sent_log_;
    struct ReplayBlock {
        std::chrono::microseconds at;
        std::string bytes;
    };
    std::vector<ReplayBlock> replay_;
    std::size_t replay_next_ = 0;
    SteadyClock::time_point replay_start_{};
};

}  // namespace tarvik::sim
