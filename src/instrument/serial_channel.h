#pragma once
// The open file descriptor of a serial line with the bytes received and not yet consumed.
// Shared by the port and its byte reader, so the reader outlives a closed port safely.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "components/link/byte_reader.h"
#include "components/link/wait_poll.h"

namespace tarvik {

class SerialChannel : public IByteReader {
  public:
    explicit SerialChannel(int fd) : fd_(fd) {}
    ~SerialChannel() override;
    SerialChannel(const SerialChannel&) = delete;
    SerialChannel& operator=(const SerialChannel&) = delete;

    void Close();
    bool IsOpen() const;

    std::size_t Available() override;
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override;

    // Moves what the line has into the pending bytes, waiting until the deadline for at least
    // one byte. False when nothing came (timeout, or the poll cancelled); throws when the line
    // is gone. Called with `lock` (on Mutex()) held; the poll is asked with it released.
    bool Fill(std::chrono::steady_clock::time_point deadline, std::unique_lock<std::mutex>& lock,
              WaitPollState& poll);
    // Pending bytes, consumed through Take.
    std::string& Pending() { return pending_; }
    std::mutex& Mutex() { return mutex_; }
    void Write(const std::uint8_t* bytes, std::size_t count);
    void Discard();
    void SetTap(std::shared_ptr<IByteTap> tap);

  private:
    // Reads what is waiting without blocking; with the lock held.
    void Drain();
    void CheckOpen() const;

    mutable std::mutex mutex_;
    int fd_;
    bool hung_up_ = false;
    std::string pending_;
    std::shared_ptr<IByteTap> tap_;
};

}  // namespace tarvik
