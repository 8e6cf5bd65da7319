/*
 * Relays bytes between a pseudo-terminal master and the instrument's device and flips bits on the
 * way. The constructor opens the descriptors and starts one thread, which serves both directions:
 * Run polls, Pump reads and damages bytes into a Direction's pending buffer, and Flush writes out
 * what the other end accepts. The damage counter is atomic because a test may read it while that
 * thread runs.
 */
#include "support/noisy_line.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

namespace tarvik::test {

namespace {

// Raw mode turns off echo, line buffering and character translation, which would otherwise alter
// or hold back binary data.
void MakeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
}

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Bytes read from one end, damaged, waiting for the other end.
struct Direction {
    int from;
    int to;
    std::mt19937_64 rng;
    bool fromMaster;  // a master reads EIO while the program has its side closed
    std::string pending;
};

// Reads what is there; false when the end has gone.
bool Pump(Direction& d, double rate, std::atomic<long>& damaged) {
    char chunk[4096];
    for (;;) {
        // Reads until the descriptor is drained, which relies on O_NONBLOCK to end with EAGAIN. A
        // return of 0 means end of file and makes Pump report the end as gone.
        const ssize_t n = ::read(d.from, chunk, sizeof chunk);
        if (n > 0) {
            std::bernoulli_distribution hit(rate);
            for (ssize_t i = 0; i < n; ++i) {
                if (hit(d.rng)) {
                    // Flipping one bit always changes the byte, so the counter is exact: 0x41 with
                    // bit 3 flipped becomes 0x49.
                    chunk[i] = static_cast<char>(chunk[i] ^ (1 << (d.rng() % 8)));
                    ++damaged;
                }
            }
            d.pending.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: nothing more now. EIO on a master while nobody holds the other side open.
        return n < 0 && (errno == EAGAIN || (errno == EIO && d.fromMaster));
    }
}

void Flush(Direction& d) {
    while (!d.pending.empty()) {
        const ssize_t n = ::write(d.to, d.pending.data(), d.pending.size());
        if (n > 0) {
            // A write may take only part of the buffer; the rest stays in order for the next
            // round.
            d.pending.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return;  // full for now, or gone
    }
}

}  // namespace

// Any failed step returns early with device_ still empty, so Started() is false and no thread
// runs. The destructor closes whatever was opened by then.
NoisyLine::NoisyLine(const std::string& instrumentDevice, double rate, std::uint64_t seed)
    : rate_(rate) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return;
    char name[256];
    if (::ptsname_r(master_, name, sizeof name) != 0)
        return;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    instrument_ = ::open(instrumentDevice.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (slave_ < 0 || instrument_ < 0)
        return;
    MakeRaw(slave_);
    MakeRaw(instrument_);
    device_ = name;
    thread_ = std::jthread([this, seed](std::stop_token stop) { Run(stop, seed); });
}

// The thread is joined before the descriptors are closed, so Run never polls a closed or reused
// number.
NoisyLine::~NoisyLine() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    CloseFd(instrument_);
    CloseFd(slave_);
    CloseFd(master_);
}

void NoisyLine::Run(std::stop_token stop, std::uint64_t seed) {
    Direction out{master_, instrument_, std::mt19937_64(seed), true, {}};  // program -> instrument
    Direction in{instrument_, master_, std::mt19937_64(seed ^ 0x9e37), false, {}};
    while (!stop.stop_requested()) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {instrument_, POLLIN, 0}};
        // Write readiness is asked for only while bytes wait; otherwise a writable end would wake
        // poll at once and the loop would spin. The indices cross over because `out` writes to the
        // instrument, fds[1].
        if (!out.pending.empty())
            fds[1].events |= POLLOUT;
        if (!in.pending.empty())
            fds[0].events |= POLLOUT;
        // The 20 ms timeout bounds how long a stop request goes unnoticed on a quiet line.
        if (::poll(fds, 2, 20) < 0 && errno != EINTR)
            return;
        if (!Pump(out, rate_, damaged_) || !Pump(in, rate_, damaged_))
            return;  // the simulator has gone
        Flush(out);
        Flush(in);
    }
}

}  // namespace tarvik::test
