#pragma once
// The simulated instrument in this process behind the link's port: what the program writes goes
// to the instrument, what the instrument answers is what the program reads. The line keeps a
// clock of its own that moves on only while a read waits (to the instrument's next output, or to
// the end of the wait), so a measurement over it runs as fast as the processor allows and the
// same way every time. For the tests it also feeds raw bytes onto the line, keeps every byte the
// program wrote, refuses to open, passes the instrument's output through a noise of their
// choice, and goes away as a pulled cable does.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "components/link/port.h"

namespace tarvik::sim {

class Instrument;
struct InstrumentLineState;

class InstrumentLine {
  public:
    using Clock = std::chrono::steady_clock;
    // Changes each piece of the instrument's output on its way to the program.
    using Noise = std::function<std::string(std::string_view output)>;

    // The instrument is not owned; it must outlive the line and every port opened on it.
    explicit InstrumentLine(Instrument& instrument);
    ~InstrumentLine();
    InstrumentLine(const InstrumentLine&) = delete;
    InstrumentLine& operator=(const InstrumentLine&) = delete;

    // A port on this line, as a serial device would be opened (bytes waiting from before are
    // dropped). Throws ComponentError when told to refuse.
    std::unique_ptr<IPort> Open(const std::string& device);
    // Open, in the form the communicator takes for its connection; the line must outlive it.
    PortFactory Factory();

    // --- what the tests do to the line ---
    // Bytes arrive as though the instrument had sent them.
    void Feed(std::string_view bytes);
    // Every byte the program wrote, in order, since the line was made.
    std::string Written() const;
    // The next opens fail as for a device that is not there.
    void RefuseOpen(bool refuse);
    // The line is gone: bytes already received are still read, then reads and writes fail as
    // on a hung-up serial line.
    void Unplug();
    // Unplugs once the instrument has sent this many records in all (their bytes still arrive).
    void UnplugAfterRecords(std::uint64_t records);
    bool Unplugged() const;
    // None: the output arrives as sent.
    void SetNoise(Noise noise);
    // The line's clock.
    Clock::time_point Now() const;

  private:
    std::shared_ptr<InstrumentLineState> state_;
};

}  // namespace tarvik::sim
