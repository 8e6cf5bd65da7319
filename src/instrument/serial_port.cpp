#include "instrument/serial_port.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "components/component_error.h"
#include "components/link/pending_text.h"
#include "instrument/serial_channel.h"

namespace tarvik {

namespace {

using Clock = std::chrono::steady_clock;

// B0 doubles as the answer for a rate not listed, and the constructor rejects it before touching
// the device. It must not reach termios, where B0 means hang up.
speed_t SpeedFor(int baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        default:
            return B0;
    }
}

[[noreturn]] void Fail(const std::string& what) {
    throw ComponentError(ComponentStatus::Io, what);
}

// A negative timeout counts as 0. The steady clock keeps the deadline unmoved when the system time
// is set.
Clock::time_point DeadlineAfter(int timeout_ms) {
    return Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
}

}  // namespace

SerialPort::SerialPort(const std::string& device, int baud_rate) : device_(device) {
    const speed_t speed = SpeedFor(baud_rate);
    if (speed == B0)
        Fail("Unsupported baud rate.");
    // O_NONBLOCK keeps open from waiting for a carrier signal, and O_NOCTTY keeps the line from
    // becoming the process's controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        Fail("Unable to open " + device + ": " + std::strerror(errno));
    channel_ = std::make_shared<SerialChannel>(fd);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        Fail(device + " is not a serial line.");
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, so a three-wire cable works; CREAD turns the
    // receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With VMIN and VTIME both 0 a read returns at once with whatever has arrived, so time limits
    // rest on the deadline given to Fill.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        Fail("Unable to configure " + device + ".");
    ::tcflush(fd, TCIOFLUSH);
}

SerialPort::~SerialPort() {
    Close();
}

void SerialPort::Close() {
    channel_->Close();
}

bool SerialPort::IsOpen() const {
    return channel_->IsOpen();
}

std::string SerialPort::ReadLine(std::string_view terminator, int timeout_ms) {
    const auto deadline = DeadlineAfter(timeout_ms);
    std::unique_lock lock(channel_->Mutex());
    return TakeLine(channel_->Pending(), terminator,
                    [&] { return channel_->Fill(deadline, lock, wait_poll_); });
}

WaitResult SerialPort::WaitFor(std::string_view expected, int timeout_ms, std::string_view prompt) {
    const auto deadline = DeadlineAfter(timeout_ms);
    std::unique_lock lock(channel_->Mutex());
    return TakeUntil(channel_->Pending(), expected, prompt,
                     [&] { return channel_->Fill(deadline, lock, wait_poll_); });
}

std::string SerialPort::ReadBytes(std::size_t count, int timeout_ms) {
    const auto deadline = DeadlineAfter(timeout_ms);
    std::unique_lock lock(channel_->Mutex());
    std::string& pending = channel_->Pending();
    while (pending.size() < count && channel_->Fill(deadline, lock, wait_poll_)) {
    }
    const std::size_t n = std::min(count, pending.size());
    std::string bytes = pending.substr(0, n);
    pending.erase(0, n);
    return bytes;
}

// The reader is the channel itself, so a holder keeps the channel object alive after the port is
// gone, though the port's destructor has closed it.
std::shared_ptr<IByteReader> SerialPort::Reader() {
    return channel_;
}

void SerialPort::Write(std::span<const std::uint8_t> bytes) {
    channel_->Write(bytes.data(), bytes.size());
}

void SerialPort::DiscardInput() {
    channel_->Discard();
}

void SerialPort::SetTap(std::shared_ptr<IByteTap> tap) {
    channel_->SetTap(std::move(tap));
}

}  // namespace tarvik
