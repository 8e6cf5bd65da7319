#include "instrument/serial_channel.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "components/component_error.h"

namespace tarvik {

namespace {

// Received bytes kept in memory; beyond this the kernel holds them until they are consumed.
constexpr std::size_t kMaxPending = 1 << 20;
constexpr int kWriteTimeoutMs = 2000;

[[noreturn]] void LineGone(const char* what) {
    throw ComponentError(ComponentStatus::Io, what);
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    // Rounded up: a wait cut short by a fraction would spin until its end.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 1000 * 1000));
}

}  // namespace

SerialChannel::~SerialChannel() {
    Close();
}

void SerialChannel::Close() {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) {
        ::close(fd_);
        // Marks the descriptor as gone, so a second Close, such as the destructor's, does not
        // close a number the system may have reused.
        fd_ = -1;
    }
}

bool SerialChannel::IsOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0 && !hung_up_;
}

void SerialChannel::CheckOpen() const {
    if (fd_ < 0)
        LineGone("The serial port is closed.");
}

void SerialChannel::Drain() {
    CheckOpen();
    char chunk[4096];
    while (pending_.size() < kMaxPending) {
        // Caps the last read at the remaining room: with 1048000 bytes pending, at most 576 are
        // requested.
        const std::size_t want = std::min(sizeof chunk, kMaxPending - pending_.size());
        const ssize_t n = ::read(fd_, chunk, want);
        if (n > 0) {
            pending_.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A raw terminal answers 0 when nothing is waiting; only poll tells a hang-up apart.
        if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR))) {
                hung_up_ = true;
            }
            break;
        }
        // EIO and the like: the other end hung up. Bytes already pending are still handed out.
        hung_up_ = true;
        break;
    }
}

bool SerialChannel::Fill(std::chrono::steady_clock::time_point deadline,
                         std::unique_lock<std::mutex>& lock, WaitPollState& poll) {
    if (poll.Cancelled())
        return false;
    const std::size_t before = pending_.size();
    Drain();
    while (pending_.size() == before) {
        if (hung_up_)
            LineGone("The serial line was hung up.");
        const auto now = std::chrono::steady_clock::now();
        if (poll.Active() && now >= poll.Next()) {
            // Whatever the poll runs (the window painting itself) may look at this line.
            lock.unlock();
            const bool cancelled = poll.AskIfDue(now);
            lock.lock();
            if (cancelled)
                return false;
            Drain();
            continue;
        }
        if (now >= deadline)
            return false;
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, MillisecondsUntil(std::min(deadline, poll.Next())));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            LineGone("The serial port cannot be polled.");
        if (r == 0)
            continue;
        Drain();
        if (pending_.size() == before && !hung_up_ && (p.revents & (POLLHUP | POLLERR))) {
            hung_up_ = true;
        }
    }
    return true;
}

std::size_t SerialChannel::Available() {
    std::lock_guard lock(mutex_);
    Drain();
    if (pending_.empty() && hung_up_)
        LineGone("The serial line was hung up.");
    return pending_.size();
}

std::size_t SerialChannel::Read(std::uint8_t* buffer, std::size_t max) {
    std::lock_guard lock(mutex_);
    if (pending_.size() < max)
        Drain();
    if (pending_.empty() && hung_up_)
        LineGone("The serial line was hung up.");
    const std::size_t n = std::min(max, pending_.size());
    std::memcpy(buffer, pending_.data(), n);
    pending_.erase(0, n);
    // The tap gets the bytes as Read hands them out, not as they arrive. It runs with the lock
    // held, so it must not call back into this channel.
    if (tap_ && n > 0)
        tap_->Received(buffer, n);
    return n;
}

void SerialChannel::Write(const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard lock(mutex_);
    CheckOpen();
    // One 2-second budget covers the whole buffer, not each partial write; it is consulted when
    // the line would block.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    while (count > 0) {
        const ssize_t n = ::write(fd_, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            const int r = ::poll(&p, 1, MillisecondsUntil(deadline));
            if (r == 0)
                LineGone("The serial line does not accept data.");
            if (r > 0 && (p.revents & (POLLHUP | POLLERR))) {
                hung_up_ = true;
                LineGone("The serial line was hung up.");
            }
            continue;
        }
        hung_up_ = true;
        LineGone("The serial line was hung up.");
    }
}

void SerialChannel::Discard() {
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        return;
    // Draining first also drops bytes the kernel was still holding, without passing them to the
    // tap.
    Drain();
    pending_.clear();
}

void SerialChannel::SetTap(std::shared_ptr<IByteTap> tap) {
    std::lock_guard lock(mutex_);
    tap_ = std::move(tap);
}

}  // namespace tarvik
