#include "instrument/serial_link.h"

#include <chrono>
#include <vector>

#include "components/component_error.h"
#include "components/text_format.h"
#include "instrument/sample_record.h"

namespace tarvik {

namespace {

using Clock = std::chrono::steady_clock;

// A time budget spent across several waits: with 1000 ms given and 300 used by the echo, the next
// wait gets 700. Left never goes below 0.
class Deadline {
  public:
    explicit Deadline(int timeout_ms)
        : end_(Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms)) {}
    int Left() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

  private:
    Clock::time_point end_;
};

// Splits reply text into lines without their line ends.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else if (c != '\r') {
            current += c;
        }
    }
    // An unterminated last line still counts, while a trailing line end adds no empty one:
    // "OK\r\n" gives just "OK".
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

}  // namespace

SerialLink::~SerialLink() {
    SetPort();
}

void SerialLink::SetPort(std::unique_ptr<IPort> port) {
    if (port_)
        port_->Close();
    port_ = std::move(port);
    if (port_ && tap_)
        port_->SetTap(tap_);
    GivePortTheIndicator();
}

void SerialLink::AttachIndicator(std::shared_ptr<IStatusIndicator> indicator) {
    indicator_ = std::move(indicator);
    GivePortTheIndicator();
}

void SerialLink::GivePortTheIndicator() {
    if (!port_)
        return;
    if (!indicator_) {
        port_->SetWaitPoll(nullptr);
        return;
    }
    port_->SetWaitPoll([indicator = indicator_] { return indicator->Poll(1); });
}

void SerialLink::SetTap(std::shared_ptr<IByteTap> tap) {
    tap_ = std::move(tap);
    if (port_)
        port_->SetTap(tap_);
}

void SerialLink::CloseOpenBlock() {
    if (open_block_ == 0 || !port_ || !port_->IsOpen())
        return;
    // Zeros never carry the checksum of zeros (0xA596), so an instrument waiting for the block
    // refuses it and returns to its prompt; one that was not waiting reads a single unknown
    // command, the closing CR.
    std::vector<std::uint8_t> filler(open_block_, 0);
    filler.back() = '\r';
    open_block_ = 0;
    port_->Write(filler);
}

bool SerialLink::Wake() {
    if (!port_ || !port_->IsOpen())
        return false;
    try {
        CloseOpenBlock();
        for (int attempt = 0; attempt < kWakeAttempts; ++attempt) {
            port_->DiscardInput();
            port_->Write(std::string_view("\r"));
            if (port_->WaitFor("Ready\r\n>", kWakeTimeoutMs, "").found)
                return true;
        }
    } catch (const ComponentError&) {
        // A line that is gone is an instrument that does not answer.
    }
    return false;
}

std::string SerialLink::Model() {
    const CommandResult r = SendCommand("model", -1, kModelTimeoutMs);
    if (!r.ok)
        return {};
    const auto lines = Lines(r.reply);
    return lines.empty() ? std::string() : lines.front();
}

CommandResult SerialLink::SendCommand(std::string_view command, int wait, int timeout_ms) {
    CommandResult result;
    if (!port_ || !port_->IsOpen())
        return result;
    const Deadline deadline(timeout_ms);
    try {
        CloseOpenBlock();
        port_->DiscardInput();
        port_->Write(std::string(command) + "\r");
        const std::string line = std::string(command) + "\r\n";
        WaitResult echo = port_->WaitFor(line, deadline.Left(), "");
        if (!echo.found) {
            result.reply = std::move(echo.received);
            return result;
        }
        if (wait == 0) {
            result.ok = true;
            result.reply = line;
            return result;
        }
        WaitResult rest = port_->WaitFor(">", deadline.Left(), "");
        result.reply = rest.received;
        if (rest.found)
            result.reply.pop_back();
        if (!rest.found)
            return result;
        bool ok = false;
        bool error = false;
        for (const std::string& l : Lines(result.reply)) {
            if (l == "OK")
                ok = true;
            if (StartsWith(l, "ERROR:"))
                error = true;
        }
        result.ok = wait > 0 ? ok && !error : !error;
    } catch (const ComponentError&) {
        result.ok = false;
    }
    return result;
}

bool SerialLink::SendLines(std::string_view lines) {
    // Lines end at CR (as the clock text is written) or at LF. After a line that did not
    // complete (no answer, or the wait was cancelled) nothing more is sent.
    bool all = true;
    std::string line;
    const auto send = [&] {
        if (all && !line.empty() && !SendCommand(line, 1, kClockLineTimeoutMs).ok)
            all = false;
        line.clear();
    };
    for (char c : lines) {
        if (c == '\r' || c == '\n')
            send();
        else
            line += c;
    }
    send();
    return all;
}

bool SerialLink::ReadStructure(std::string_view name, std::span<std::uint8_t> buffer,
                               int timeout_ms) {
    const Deadline deadline(timeout_ms);
    // Stopping at the echo leaves the header line and binary data for the reads below.
    if (!SendCommand(Format("rdstruct %s", name), 0, timeout_ms).ok)
        return false;
    try {
        const std::string header = port_->ReadLine("\r\n", deadline.Left());
        // The announced name and size must match the request: for a 512-byte buffer the line ends
        // in 512.
        if (header != Format("STRUCT %s %u\r\n", name, buffer.size()))
            return false;
        const std::string bytes = port_->ReadBytes(buffer.size() + 2, deadline.Left());
        if (bytes.size() != buffer.size() + 2)
            return false;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const std::uint16_t sum = InstrumentChecksum(data, buffer.size());
        const std::uint16_t sent =
            static_cast<std::uint16_t>(data[buffer.size()] | (data[buffer.size() + 1] << 8));
        if (sum != sent)
            return false;
        if (!port_->WaitFor("\r\nOK\r\n>", deadline.Left(), "ERROR:").found)
            return false;
        // The copy comes last, so a failed transfer leaves the caller's buffer as it was.
        std::copy(data, data + buffer.size(), buffer.begin());
        return true;
    } catch (const ComponentError&) {
        return false;
    }
}

bool SerialLink::WriteStructure(std::string_view name, std::span<const std::uint8_t> buffer,
                                int timeout_ms) {
    const Deadline deadline(timeout_ms);
    if (!port_ || !port_->IsOpen())
        return false;
    // From the command on, an instrument that heard it takes the next bytes as the block, even
    // when its answer is lost or the wait is cancelled: the next exchange sends the block first.
    const std::size_t block_size = buffer.size() + 2;
    const bool echoed =
        SendCommand(Format("wrstruct %s %u", name, buffer.size()), 0, timeout_ms).ok;
    open_block_ = block_size;
    if (!echoed)
        return false;
    try {
        const std::string answer = port_->ReadLine("\r\n", deadline.Left());
        if (answer != "READY\r\n") {
            if (answer.size() >= 2 && answer.compare(answer.size() - 2, 2, "\r\n") == 0)
                open_block_ = 0;  // refused: the instrument is back at its prompt
            return false;
        }
        std::vector<std::uint8_t> block(buffer.begin(), buffer.end());
        const std::uint16_t sum = InstrumentChecksum(block.data(), block.size());
        block.push_back(static_cast<std::uint8_t>(sum & 0xFF));
        block.push_back(static_cast<std::uint8_t>(sum >> 8));
        open_block_ = 0;
        port_->Write(block);
        return port_->WaitFor("OK\r\n>", deadline.Left(), "ERROR:").found;
    } catch (const ComponentError&) {
        return false;
    }
}

}  // namespace tarvik
