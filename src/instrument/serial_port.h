#pragma once
// A POSIX serial line (termios, raw 8N1) as the link's port. Works on real serial devices
// and on pseudo-terminals (which ignore the rate).
#include <memory>
#include <string>

#include "components/link/port.h"
#include "components/link/wait_poll.h"

namespace tarvik {

class SerialChannel;

class SerialPort : public IPort {
  public:
    // Opens the device; throws ComponentError (Io) when it cannot be opened or configured.
    SerialPort(const std::string& device, int baud_rate);
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    void Close() override;
    bool IsOpen() const override;
    std::string ReadLine(std::string_view terminator, int timeout_ms) override;
    WaitResult WaitFor(std::string_view expected, int timeout_ms, std::string_view prompt) override;
    std::shared_ptr<IByteReader> Reader() override;
    void Write(std::span<const std::uint8_t> bytes) override;
    using IPort::Write;
    std::string ReadBytes(std::size_t count, int timeout_ms) override;
    void DiscardInput() override;
    void SetTap(std::shared_ptr<IByteTap> tap) override;
    void SetWaitPoll(WaitPoll poll) override { wait_poll_.Set(std::move(poll)); }

    const std::string& Device() const { return device_; }

  private:
    std::string device_;
    std::shared_ptr<SerialChannel> channel_;
    WaitPollState wait_poll_;
};

}  // namespace tarvik
