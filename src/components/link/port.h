#pragma once
// An open serial line as the link and the program see it. Every wait has a timeout.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "components/link/byte_reader.h"

namespace tarvik {

struct WaitResult {
    bool found = false;
    std::string received;  // the text received while waiting, up to and including the match
};

// Asked about every kWaitPollInterval while a port waits for the instrument, on the waiting
// thread and without the port's lock: the progress window keeps itself painted there and tells
// whether the operator cancelled. True ends the wait at once, as a time-out would; from then on
// every wait of that port ends at once, until a poll is set again.
using WaitPoll = std::function<bool()>;
inline constexpr std::chrono::milliseconds kWaitPollInterval{50};

class IPort {
  public:
    virtual ~IPort() = default;

    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // The next line, terminator included; on timeout the text that did arrive (no terminator).
    virtual std::string ReadLine(std::string_view terminator, int timeout_ms) = 0;
    // Waits for the expected text; gives up early when the prompt text arrives first
    // (an empty prompt never ends the wait). Bytes after the match stay unread.
    virtual WaitResult WaitFor(std::string_view expected, int timeout_ms,
                               std::string_view prompt) = 0;
    // The byte reader over the same received bytes; it stays valid after the port closes
    // (it then reports the line as gone).
    virtual std::shared_ptr<IByteReader> Reader() = 0;

    // Beyond what the program calls: what the link and the compass sampler need.
    // Writes all bytes; throws ComponentError when the line is gone.
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
    void Write(std::string_view text) {
        Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size()));
    }
    // Exactly count bytes, or fewer when the timeout ends first.
    virtual std::string ReadBytes(std::size_t count, int timeout_ms) = 0;
    // Forgets everything received and not yet read.
    virtual void DiscardInput() = 0;
    // Every byte later handed out by the byte reader also goes to the tap (none: stop).
    virtual void SetTap(std::shared_ptr<IByteTap> tap) = 0;
    // The poll every later wait asks (none: waits only end by their data or time-out).
    virtual void SetWaitPoll(WaitPoll poll) = 0;
};

// Opens a port on a device at a baud rate; throws ComponentError when it cannot.
using PortFactory = std::function<std::unique_ptr<IPort>(const std::string& device, int baud_rate)>;

}  // namespace tarvik
