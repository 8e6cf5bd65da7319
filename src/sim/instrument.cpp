#include "sim/instrument.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <sstream>
#include <stdexcept>

#include "components/text_format.h"
#include "instrument/sample_record.h"

namespace tarvik::sim {

namespace {

// The longest silence allowed inside a structure write, counted from the last byte received and
// not from the start of the write.
constexpr auto kStructureByteTimeout = std::chrono::milliseconds(2000);
constexpr auto kCompassPeriod = std::chrono::milliseconds(100);

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> t;
    for (std::string w; in >> w;)
        t.push_back(w);
    return t;
}

std::string Bytes(const std::vector<std::uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// Starts at the highest byte and shifts downwards, so the bytes 34 12 (hex) give 0x1234. The
// caller must make sure that at + bytes lies within s.
std::uint64_t LittleEndian(const std::string& s, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

}  // namespace

Instrument::Instrument(const InstrumentOptions& options, const RiverModel& river,
                       std::uint64_t seed, Behaviour behaviour)
    : options_(options),
      river_(river),
      composer_(river, seed),
      behaviour_(std::move(behaviour)),
      structures_(DefaultStructures(options)),
      setup_(ReadSetup(structures_)),
      compass_(river.Description().heading, river.Description().heading_noise, seed) {
    if (behaviour_.speed <= 0.0)
        behaviour_.speed = 1.0;
    if (!behaviour_.sent_log.empty()) {
        sent_log_.open(behaviour_.sent_log, std::ios::binary | std::ios::trunc);
        if (!sent_log_)
            throw std::runtime_error("cannot write " + behaviour_.sent_log);
    }
    if (!behaviour_.replay.empty()) {
        std::ifstream in(behaviour_.replay, std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        if (all.compare(0, 8, "TVKCAP1\n") != 0) {
            throw std::runtime_error(behaviour_.replay + " is not a capture file");
        }
        for (std::size_t at = 8; at + 12 <= all.size();) {
            const auto us = static_cast<std::int64_t>(LittleEndian(all, at, 8));
            const auto n = static_cast<std::size_t>(LittleEndian(all, at + 8, 4));
            if (at + 12 + n > all.size())
                break;  // a capture cut short ends here
            replay_.push_back({std::chrono::microseconds(us), all.substr(at + 12, n)});
            at += 12 + n;
        }
    }
}

const char* Instrument::StateName() const {
    switch (state_) {
        case State::Collecting:
            return "collecting";
        case State::Compass:
            return "compass";
        case State::Writing:
            return "writing";
        default:
            return "command";
    }
}

// The swap leaves out_ empty, so every byte is handed over once.
std::string Instrument::TakeOutput() {
    std::string out;
    out.swap(out_);
    return out;
}

// The system time in UTC plus the offset set by "date" and "time"; the clock keeps running between
// settings because only the difference is stored.
ClockTime Instrument::Now() const {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) +
                          clock_offset_.count();
    std::tm tm{};
    gmtime_r(&t, &tm);
    ClockTime c;
    c.year = tm.tm_year + 1900;
    c.month = tm.tm_mon + 1;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    c.second = tm.tm_sec;
    return c;
}

// The state is looked at again for every byte, because a byte can change it: a "wrstruct" line and
// the structure's bytes may arrive in one call.
void Instrument::Receive(std::string_view bytes, SteadyClock::time_point now) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        switch (state_) {
            case State::Collecting:
                // Any byte from the host ends the stream (records go out whole); the rest of
                // what it sent with that byte is dropped.
                StopStreaming();
                Reply("\r\nReady\r\n>");
                return;
            case State::Compass:
                StopStreaming();
                Prompt();
                return;
            case State::Writing:
                // The write ends by count alone, the contents plus 2 checksum bytes, so carriage
                // returns and other control values inside it are plain data.
                write_bytes_ += c;
                write_last_ = now;
                if (write_bytes_.size() == write_size_ + 2)
                    FinishWrite();
                break;
            case State::Command:
                // Line feeds are dropped, so a CR LF pair ends one line and not two. Characters
                // past 1024 are dropped as well, which bounds line_.
                if (c == '\r') {
                    const std::string line = line_;
                    line_.clear();
                    Command(line, now);
                } else if (c != '\n' && line_.size() < 1024) {
                    line_ += c;
                }
                break;
        }
    }
}

// next_due_ can stay stale, since NextDue ignores it in the command state and both streaming
// commands set it anew.
void Instrument::StopStreaming() {
    state_ = State::Command;
}

// Names must match in upper case, unlike command names. The pointer leads into structures_, so
// writing through it changes the live setup; null means an unknown name.
std::vector<std::uint8_t>* Instrument::StructureNamed(const std::string& name) {
    if (name == "CONF")
        return &structures_.conf;
    if (name == "OPER")
        return &structures_.oper;
    if (name == "USER")
        return &structures_.user;
    return nullptr;
}

void Instrument::Command(const std::string& line, SteadyClock::time_point now) {
    if (line.empty()) {
        Reply("\r\nReady\r\n>");
        return;
    }
    Reply(line + "\r\n");
    const auto t = Tokens(line);
    const std::string name = t.empty() ? std::string() : Lower(t[0]);
    const Setup& setup = setup_;
    if (name == "model") {
        Reply(options_.model + "\r\n>");
    } else if (name == "ver") {
        Reply(Format("%s firmware version %d\r\n>", options_.model, setup.firmware));
    } else if (name == "enablebtrack") {
        Reply(std::string("Bottom tracking installed: ") +
              (options_.bottom_track_installed ? "YES" : "NO") + "\r\n>");
    } else if ((name == "cs" || name == "nc") && t.size() == 2) {
        const double value = tarvik::NumberOrZero(t[1]);
        const double lo = name == "cs" ? MinCellSize(setup.frequency_code) : 1;
        const double hi = name == "cs" ? MaxCellSize(setup.frequency_code) : 100;
        if (value >= lo && value <= hi) {
            Reply("OK\r\n>");
        } else if (name == "cs") {
            Reply("ERROR: Invalid parameter\r\n");
            Reply((behaviour_.cs_reply.empty()
                       ? Format("Cell Size out of range: %.2f to %.2f m", lo, hi)
                       : behaviour_.cs_reply) +
                  "\r\n>");
        } else {
            Reply("ERROR: Invalid parameter\r\n");
            Reply((behaviour_.nc_reply.empty()
                       ? Format("Number of cells out of range: 1 to %d", static_cast<int>(hi))
                       : behaviour_.nc_reply) +
                  "\r\n>");
        }
    } else if (name == "rdstruct" && t.size() == 2) {
        const auto* s = StructureNamed(t[1]);
        if (!s)
            return Error("Unknown structure");
        const std::uint16_t sum = tarvik::InstrumentChecksum(s->data(), s->size());
        Reply(Format("STRUCT %s %u\r\n", t[1], s->size()) + Bytes(*s));
        Reply(std::string{static_cast<char>(sum & 0xFF), static_cast<char>(sum >> 8)});
        Reply("\r\nOK\r\n>");
    } else if (name == "wrstruct" && t.size() == 3) {
        const auto* s = StructureNamed(t[1]);
        if (!s)
            return Error("Unknown structure");
        if (t[1] == "CONF")
            return Error("Read only structure");
        if (tarvik::NumberOrZero(t[2]) != static_cast<double>(s->size()))
            return Error("Length");
        write_name_ = t[1];
        write_size_ = s->size();
        write_bytes_.clear();
        write_last_ = now;
        state_ = State::Writing;
        Reply("READY\r\n");
    } else if (name == "savesetup") {
        Reply("OK\r\n>");
    } else if (name == "date" && t.size() == 2) {
        int y = 0, m = 0, d = 0;
        if (std::sscanf(t[1].c_str(), "%d/%d/%d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 ||
            d > 31) {
            return Error("Invalid date");
        }
        const ClockTime c = Now();
        std::tm want{};
        want.tm_year = y - 1900;
        want.tm_mon = m - 1;
        want.tm_mday = d;
        want.tm_hour = c.hour;
        want.tm_min = c.minute;
        want.tm_sec = c.second;
        const std::time_t now_t =
            std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        clock_offset_ = std::chrono::seconds(timegm(&want) - now_t);
        Reply("OK\r\n>");
    } else if (name == "time" && t.size() == 2) {
        int h = 0, mi = 0, s = 0;
        if (std::sscanf(t[1].c_str(), "%d:%d:%d", &h, &mi, &s) != 3 || h < 0 || h > 23 || mi < 0 ||
            mi > 59 || s < 0 || s > 59) {
            return Error("Invalid time");
        }
        const ClockTime c = Now();
        std::tm want{};
        want.tm_year = c.year - 1900;
        want.tm_mon = c.month - 1;
        want.tm_mday = c.day;
        want.tm_hour = h;
        want.tm_min = mi;
        want.tm_sec = s;
        const std::time_t now_t =
            std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        clock_offset_ = std::chrono::seconds(timegm(&want) - now_t);
        Reply("OK\r\n>");
    } else if (name == "start" && t.size() == 1) {
        Reply("OK\r\n");
        StartCollection(now);
    } else if (name == "compass" && t.size() == 2 && Lower(t[1]) == "cont") {
        state_ = State::Compass;
        next_due_ = now;
    } else {
        Error("Unknown command");
    }
}

void Instrument::FinishWrite() {
    state_ = State::Command;
    const auto* data = reinterpret_cast<const std::uint8_t*>(write_bytes_.data());
    const std::uint16_t sum = tarvik::InstrumentChecksum(data, write_size_);
    const unsigned sent = data[write_size_] | (data[write_size_ + 1] << 8);
    if (sum != sent)
        return Error("Checksum");
    StructureNamed(write_name_)->assign(data, data + write_size_);
    setup_ = ReadSetup(structures_);
    Reply("OK\r\n>");
}

void Instrument::StartCollection(SteadyClock::time_point now) {
    state_ = State::Collecting;
    record_number_ = 0;
    composer_.StartCollection(++collections_);
    replay_next_ = 0;
    replay_start_ = now;
    next_due_ =
        now + std::chrono::duration_cast<SteadyClock::duration>(
                  std::chrono::duration<double>(setup_.profiling_interval_s / behaviour_.speed));
}

// The paused case must come before the replay case. Otherwise an overdue block would keep its old
// due time while Tick sends nothing, and a caller stepping by due times would never advance.
std::optional<SteadyClock::time_point> Instrument::NextDue() const {
    if (state_ == State::Writing)
        return write_last_ + kStructureByteTimeout;
    if (state_ == State::Collecting && paused_)
        return next_due_;
    if (state_ == State::Collecting && !replay_.empty()) {
        if (replay_next_ >= replay_.size())
            return std::nullopt;
        // Block times count from the start of playback, so a block at 4 s with speed 2 is due 2 s
        // in. Blocks that fell due during a pause go out afterwards, one per Tick.
        return replay_start_ + std::chrono::duration_cast<SteadyClock::duration>(
                                   replay_[replay_next_].at / behaviour_.speed);
    }
    if (state_ == State::Collecting || state_ == State::Compass)
        return next_due_;
    return std::nullopt;
}

void Instrument::Tick(SteadyClock::time_point now) {
    const auto due = NextDue();
    if (!due || now < *due)
        return;
    switch (state_) {
        case State::Writing:
            state_ = State::Command;
            Error("Timeout");
            break;
        case State::Collecting:
            if (paused_) {
                next_due_ = now + std::chrono::milliseconds(50);
            } else if (!replay_.empty()) {
                SendReplayChunk(now);
            } else {
                SendRecord(now);
            }
            break;
        case State::Compass:
            // Each reading is the heading at its own time, so a late loop sends the readings
            // it owes (as a turn went on) rather than skipping part of the turn.
            Reply(compass_.Reading(next_due_));
            next_due_ += kCompassPeriod;
            if (next_due_ + std::chrono::seconds(1) < now)
                next_due_ = now;
            break;
        default:
            break;
    }
}

void Instrument::SendReplayChunk(SteadyClock::time_point /*now*/) {
    out_ += replay_[replay_next_++].bytes;
}

void Instrument::SendRecord(SteadyClock::time_point now) {
    const Setup& setup = setup_;
    composer_.SetHeading(compass_.Heading(now));
    auto record = composer_.Compose(setup, x_, Now(), ++record_number_);
    const std::size_t values = static_cast<std::size_t>(setup.beams * setup.cells);
    if (forge_next_ && values > 0 && record.size() >= 4 * values + 2) {
        forge_next_ = false;
        const std::size_t at = record.size() - 2 - 4 * values;  // beam 1, cell 1 velocity
        record[at] = 32760 & 0xFF;
        record[at + 1] = 32760 >> 8;
        const std::uint16_t sum = tarvik::InstrumentChecksum(record.data(), record.size() - 2);
        record[record.size() - 2] = static_cast<std::uint8_t>(sum & 0xFF);
        record[record.size() - 1] = static_cast<std::uint8_t>(sum >> 8);
    } else if (corrupt_next_) {
        corrupt_next_ = false;
        record[record.size() - 2] = static_cast<std::uint8_t>(record[record.size() - 2] + 1);
    } else {
        ++records_sent_;
        if (sent_log_) {
            sent_log_.write(reinterpret_cast<const char*>(record.data()),
                            static_cast<std::streamsize>(record.size()));
            sent_log_.flush();
        }
    }
    out_ += Bytes(record);
    next_due_ =
        now + std::chrono::duration_cast<SteadyClock::duration>(
                  std::chrono::duration<double>(setup.profiling_interval_s / behaviour_.speed));
}

}  // namespace tarvik::sim
