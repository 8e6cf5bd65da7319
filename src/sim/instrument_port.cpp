#include "sim/instrument_port.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "components/component_error.h"
#include "components/link/pending_text.h"
#include "components/link/wait_poll.h"
#include "sim/instrument.h"

namespace tarvik::sim {

namespace {

using Clock = InstrumentLine::Clock;

// As the serial port: a wait collects no more text than this.

[[noreturn]] void LineGone(const char* what) {
    throw ComponentError(ComponentStatus::Io, what);
}

}  // namespace

// Shared by the line and every port and byte reader opened on it; one lock guards it all, the
// instrument included.
struct InstrumentLineState {
    explicit InstrumentLineState(Instrument& i) : instrument(i) {}

    // Moves the instrument's output so far onto the line.
    void Collect() {
        // Taking the output empties the instrument's buffer, so noise is applied to each piece
        // once. The unplug check comes after the text is queued, so the record that reaches the
        // count can still be read.
        std::string out = instrument.TakeOutput();
        if (out.empty())
            return;
        pending += noise ? noise(out) : out;
        if (unplug_after && instrument.RecordsSent() >= *unplug_after)
            unplugged = true;
    }
    // Lets the clock run to the instrument's next output, when that comes by the deadline.
    bool Step(Clock::time_point deadline) {
        // Something due after the deadline leaves the clock alone. True means that the instrument
        // was ticked, not that text came: a paused stream yields none, so callers must check
        // pending.
        const std::optional<Clock::time_point> due = instrument.NextDue();
        if (!due || *due > deadline)
            return false;
        // A due time can lie in the past, and max keeps the clock from running backwards.
        now = std::max(now, *due);
        instrument.Tick(now);
        Collect();
        return true;
    }

    mutable std::mutex mutex;
    Instrument& instrument;
    // Starts at the real steady time and from then on moves only through waits and reads on the
    // line.
    Clock::time_point now = Clock::now();
    std::string pending;  // on the line, not yet read
    std::string written;
    bool unplugged = false;
    std::optional<std::uint64_t> unplug_after;
    bool refuse_open = false;
    std::uint64_t opens = 0;  // the current opening; an older port counts as closed
    InstrumentLine::Noise noise;
};

namespace {

// One opening of the line: the port's bytes and its byte reader, which outlives the port.
class InstrumentChannel : public IByteReader {
  public:
    InstrumentChannel(std::shared_ptr<InstrumentLineState> state, std::uint64_t opening)
        : state_(std::move(state)), opening_(opening) {}

    std::mutex& Mutex() const { return state_->mutex; }
    InstrumentLineState& State() { return *state_; }

    void Close() {
        std::lock_guard lock(state_->mutex);
        closed_ = true;
    }
    bool IsOpen() const {
        std::lock_guard lock(state_->mutex);
        return Usable() && !state_->unplugged;
    }
    // Takes no lock, unlike IsOpen: the callers already hold the mutex, and locking it again in
    // the same thread is undefined.
    void CheckOpen() const {
        if (!Usable())
            LineGone("The serial port is closed.");
    }

    // Waits, on the line's clock, until more bytes are pending or the deadline; false when
    // none came or the poll cancelled. With `lock` held; the poll (on the real clock) is asked
    // with it released.
    bool Fill(Clock::time_point deadline, std::unique_lock<std::mutex>& lock, WaitPollState& poll) {
        if (poll.Cancelled())
            return false;
        CheckOpen();
        const std::size_t before = state_->pending.size();
        state_->Collect();
        while (state_->pending.size() == before) {
            if (state_->unplugged)
                LineGone("The serial line was hung up.");
            if (poll.Active() && Clock::now() >= poll.Next()) {
                lock.unlock();
                const bool cancelled = poll.AskIfDue(Clock::now());
                lock.lock();
                if (cancelled)
                    return false;
                CheckOpen();
                state_->Collect();
                continue;
            }
            if (!state_->Step(deadline)) {
                state_->now = std::max(state_->now, deadline);
                return false;
            }
        }
        return true;
    }
    Clock::time_point DeadlineAfter(int timeout_ms) const {
        return state_->now + std::chrono::milliseconds(std::max(timeout_ms, 0));
    }

    std::size_t Available() override {
        std::lock_guard lock(state_->mutex);
        CheckOpen();
        state_->Collect();
        // A reader asking finds what the instrument sends next: the clock runs on to it.
        if (state_->pending.empty() && !state_->unplugged)
            state_->Step(Clock::time_point::max());
        // A hung-up line reports its error only once the pending bytes are used up. Without an
        // unplugging, 0 is a normal answer, as when the instrument is idle.
        if (state_->pending.empty() && state_->unplugged)
            LineGone("The serial line was hung up.");
        return state_->pending.size();
    }
    // Never waits or moves the clock; it returns 0 when nothing is pending.
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override {
        std::lock_guard lock(state_->mutex);
        CheckOpen();
        state_->Collect();
        if (state_->pending.empty() && state_->unplugged)
            LineGone("The serial line was hung up.");
        const std::size_t n = std::min(max, state_->pending.size());
        std::memcpy(buffer, state_->pending.data(), n);
        state_->pending.erase(0, n);
        // The tap sees only bytes taken through Read, not those of ReadLine, WaitFor or ReadBytes.
        // It runs with the mutex held, so calling back into the port or the line would deadlock.
        if (tap_ && n > 0)
            tap_->Received(buffer, n);
        return n;
    }
    void Write(std::span<const std::uint8_t> bytes) {
        std::lock_guard lock(state_->mutex);
        CheckOpen();
        if (state_->unplugged)
            LineGone("The serial line was hung up.");
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        state_->written += text;
        // The instrument handles the bytes at the line's current time, and its immediate answer is
        // already pending when Write returns.
        state_->instrument.Receive(text, state_->now);
        state_->Collect();
    }
    // Does nothing on a closed port instead of throwing. Collecting first makes sure that output
    // still held by the instrument is dropped too.
    void Discard() {
        std::lock_guard lock(state_->mutex);
        if (!Usable())
            return;
        state_->Collect();
        state_->pending.clear();
    }
    void SetTap(std::shared_ptr<IByteTap> tap) {
        std::lock_guard lock(state_->mutex);
        tap_ = std::move(tap);
    }

  private:
    // False after Close and also once a newer opening has raised the count, which is how an old
    // port and its reader lose the line.
    bool Usable() const { return !closed_ && opening_ == state_->opens; }

    std::shared_ptr<InstrumentLineState> state_;
    const std::uint64_t opening_;
    bool closed_ = false;
    std::shared_ptr<IByteTap> tap_;
};

class InstrumentPort : public IPort {
  public:
    explicit InstrumentPort(std::shared_ptr<InstrumentChannel> channel)
        : channel_(std::move(channel)) {}
    ~InstrumentPort() override { Close(); }
    InstrumentPort(const InstrumentPort&) = delete;
    InstrumentPort& operator=(const InstrumentPort&) = delete;

    void Close() override { channel_->Close(); }
    bool IsOpen() const override { return channel_->IsOpen(); }

    std::string ReadLine(std::string_view terminator, int timeout_ms) override {
        std::unique_lock lock(channel_->Mutex());
        const auto deadline = channel_->DeadlineAfter(timeout_ms);
        return TakeLine(channel_->State().pending, terminator,
                        [&] { return channel_->Fill(deadline, lock, wait_poll_); });
    }

    WaitResult WaitFor(std::string_view expected, int timeout_ms,
                       std::string_view prompt) override {
        std::unique_lock lock(channel_->Mutex());
        const auto deadline = channel_->DeadlineAfter(timeout_ms);
        return TakeUntil(channel_->State().pending, expected, prompt,
                         [&] { return channel_->Fill(deadline, lock, wait_poll_); });
    }

    std::string ReadBytes(std::size_t count, int timeout_ms) override {
        std::unique_lock lock(channel_->Mutex());
        const auto deadline = channel_->DeadlineAfter(timeout_ms);
        std::string& pending = channel_->State().pending;
        while (pending.size() < count && channel_->Fill(deadline, lock, wait_poll_)) {
        }
        const std::size_t n = std::min(count, pending.size());
        std::string bytes = pending.substr(0, n);
        pending.erase(0, n);
        return bytes;
    }

    std::shared_ptr<IByteReader> Reader() override { return channel_; }
    void Write(std::span<const std::uint8_t> bytes) override { channel_->Write(bytes); }
    using IPort::Write;
    void DiscardInput() override { channel_->Discard(); }
    void SetTap(std::shared_ptr<IByteTap> tap) override { channel_->SetTap(std::move(tap)); }
    void SetWaitPoll(WaitPoll poll) override { wait_poll_.Set(std::move(poll)); }

  private:
    std::shared_ptr<InstrumentChannel> channel_;
    WaitPollState wait_poll_;
};

}  // namespace

// Keeps a reference to the instrument, which must outlive the line and every port or reader still
// in use.
InstrumentLine::InstrumentLine(Instrument& instrument)
    : state_(std::make_shared<InstrumentLineState>(instrument)) {}

InstrumentLine::~InstrumentLine() = default;

std::unique_ptr<IPort> InstrumentLine::Open(const std::string& device) {
    std::lock_guard lock(state_->mutex);
    if (state_->refuse_open)
        throw ComponentError(ComponentStatus::Io,
                             "Unable to open " + device + ": No such file or directory");
    // As a serial port flushes at opening; a port opened before is closed by this one.
    state_->Collect();
    state_->pending.clear();
    const std::uint64_t opening = ++state_->opens;
    return std::make_unique<InstrumentPort>(std::make_shared<InstrumentChannel>(state_, opening));
}

// The factory captures this, so the line must still exist when it is called. The baud rate has no
// effect.
PortFactory InstrumentLine::Factory() {
    return [this](const std::string& device, int /*baud_rate*/) { return Open(device); };
}

// Puts bytes directly on the line, bypassing both the instrument and the noise function.
void InstrumentLine::Feed(std::string_view bytes) {
    std::lock_guard lock(state_->mutex);
    state_->pending += bytes;
}

// Everything written through any opening so far; opening again or discarding input does not clear
// it.
std::string InstrumentLine::Written() const {
    std::lock_guard lock(state_->mutex);
    return state_->written;
}

void InstrumentLine::RefuseOpen(bool refuse) {
    std::lock_guard lock(state_->mutex);
    state_->refuse_open = refuse;
}

// Lasts for the life of the line: a later opening succeeds but is hung up as well.
void InstrumentLine::Unplug() {
    std::lock_guard lock(state_->mutex);
    state_->unplugged = true;
}

// The count is compared with the instrument's running total of intact records, not with those sent
// after this call, and takes effect when output is next collected.
void InstrumentLine::UnplugAfterRecords(std::uint64_t records) {
    std::lock_guard lock(state_->mutex);
    state_->unplug_after = records;
}

bool InstrumentLine::Unplugged() const {
    std::lock_guard lock(state_->mutex);
    return state_->unplugged;
}

void InstrumentLine::SetNoise(Noise noise) {
    std::lock_guard lock(state_->mutex);
    state_->noise = std::move(noise);
}

InstrumentLine::Clock::time_point InstrumentLine::Now() const {
    std::lock_guard lock(state_->mutex);
    return state_->now;
}

}  // namespace tarvik::sim
