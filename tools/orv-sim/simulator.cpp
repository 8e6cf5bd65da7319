#include "simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "components/text_format.h"

namespace orvsim {

sigset_t TerminationSignals() {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGHUP);
    return mask;
}

using tarvik::Format;
using Clock = std::chrono::steady_clock;

namespace {

// Limit on bytes waiting for a reader of the line; FlushLine drops new output that would exceed
// it.
constexpr std::size_t kMaxLineOutput = 1 << 20;
constexpr std::size_t kMaxControlLine = 4096;

// Reads errno, so it has to be called straight after the failing call, before another call can
// change the value.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

void SetNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

// Setting -1 makes a second Reset, or the destructor after it, do nothing; otherwise it could
// close an unrelated descriptor that had been given the same number.
void FileDescriptor::Reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// Keeps references, so the instrument and the river must outlive the simulator. The noise depends
// only on the seed: seed 1 starts the generator at 0x5eed ^ 1 = 0x5eec, and the same noise
// commands then give the same bytes.
Simulator::Simulator(tarvik::sim::Instrument& instrument, const tarvik::sim::RiverModel& river,
                     std::uint64_t seed)
    : instrument_(instrument), river_(river), noise_rng_(seed ^ 0x5eed) {}

Simulator::~Simulator() {
    if (!control_path_.empty())
        ::unlink(control_path_.c_str());
}

void Simulator::Open(const std::string& control_path) {
    master_ = FileDescriptor(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master_.get() < 0)
        Fail("cannot create a pseudo-terminal");
    // The slave side cannot be opened until it is unlocked, so this comes before the open below.
    if (::grantpt(master_.get()) != 0 || ::unlockpt(master_.get()) != 0) {
        Fail("cannot unlock the pseudo-terminal");
    }
    char name[256];
    if (::ptsname_r(master_.get(), name, sizeof name) != 0)
        Fail("cannot name the pseudo-terminal");
    device_path_ = name;
    slave_ = FileDescriptor(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (slave_.get() < 0)
        Fail("cannot open " + device_path_);
    // Raw mode stops the terminal layer from echoing bytes, translating line ends or holding input
    // until a newline, which would damage binary traffic.
    termios tio{};
    ::tcgetattr(slave_.get(), &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_.get(), TCSANOW, &tio);
    SetNonBlocking(master_.get());

    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The terminating zero must fit too, hence >=: with the 108-byte sun_path of Linux the longest
    // path is 107 characters.
    if (control_path.size() >= sizeof addr.sun_path) {
        throw std::runtime_error("control socket path too long: " + control_path);
    }
    std::memcpy(addr.sun_path, control_path.c_str(), control_path.size() + 1);
    listener_ = FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listener_.get() < 0)
        Fail("cannot create the control socket");
    ::unlink(control_path.c_str());
    if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        Fail("cannot bind " + control_path);
    }
    // Set only once bind has succeeded, so the destructor removes a socket file only if this
    // object created it.
    control_path_ = control_path;
    if (::listen(listener_.get(), 8) != 0)
        Fail("cannot listen on " + control_path);

    // Blocking must come first: an unblocked signal would take its default action and end the
    // process instead of waiting in the signalfd.
    const sigset_t mask = TerminationSignals();
    ::sigprocmask(SIG_BLOCK, &mask, nullptr);
    signals_ = FileDescriptor(::signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK));
    ::signal(SIGPIPE, SIG_IGN);
}

std::string Simulator::Control(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::vector<std::string> args;
    for (std::string a; in >> a;)
        args.push_back(a);
    const auto number = [&](std::size_t i) { return tarvik::ParseNumber(args.at(i)); };
    if (auto reply = SilenceControl(command, args))
        return *reply;
    if (command == "move" && args.size() == 1 && number(0)) {
        instrument_.Move(*number(0));
        return Format("OK x=%.6f", *number(0));
    }
    if (command == "truth" && args.empty()) {
        return Format("OK discharge=%.9f", river_.TrueDischarge());
    }
    if (command == "truth" && args.size() == 1 && number(0)) {
        const double x = *number(0);
        return Format("OK depth=%.6f velocity=%.6f ice=%.6f", river_.Depth(x),
                      river_.MeanVelocity(x), river_.TopOfFlow(x));
    }
    if (command == "noise" && args.size() == 1 && number(0) && *number(0) >= 0 &&
        *number(0) <= 1e6) {
        std::string bytes(static_cast<std::size_t>(*number(0)), '\0');
        for (char& c : bytes)
            c = static_cast<char>(noise_rng_());
        instrument_.Inject(std::move(bytes));
        return Format("OK noise=%d", static_cast<int>(*number(0)));
    }
    if ((command == "pause" || command == "resume") && args.empty()) {
        instrument_.Pause(command == "pause");
        return "OK";
    }
    if (command == "corrupt" && args.empty()) {
        instrument_.CorruptNextRecord();
        return "OK";
    }
    if (command == "forge" && args.empty()) {
        instrument_.ForgeNextRecord();
        return "OK";
    }
    if (command == "stall" && args.size() == 1 && number(0) && *number(0) >= 0 &&
        *number(0) <= 3600) {
        stall_until_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(*number(0)));
        return Format("OK stall=%.3f", *number(0));
    }
    if (command == "status" && args.empty()) {
        return Format("OK state=%s records=%u x=%.6f", instrument_.StateName(),
                      instrument_.RecordsSent(), instrument_.Position());
    }
    if (const std::optional<std::string> reply = CompassControl(command, args)) {
        return *reply;
    }
    if (command == "clock" && args.empty()) {
        const tarvik::sim::ClockTime c = instrument_.ClockNow();
        return Format("OK clock=%04d/%02d/%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                      c.minute, c.second);
    }
    if (command == "hangup" && args.empty()) {
        hang_up_ = true;
        return "OK";
    }
    if (command == "quit" && args.empty()) {
        stop_ = true;
        return "OK";
    }
    return "ERROR unknown command or bad arguments: " + line;
}

std::optional<std::string> Simulator::SilenceControl(const std::string& command,
                                                     const std::vector<std::string>& args) {
    if (command != "silent")
        return std::nullopt;
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
        return "ERROR unknown command or bad arguments: silent " + (args.empty() ? "" : args[0]);
    silent_ = args[0] == "on";
    return "OK silent=" + args[0];
}

std::optional<std::string> Simulator::CompassControl(const std::string& command,
                                                     const std::vector<std::string>& args) {
    if (args.size() != 1)
        return std::nullopt;
    const std::optional<double> value = tarvik::ParseNumber(args[0]);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    tarvik::sim::CompassModel& compass = instrument_.Compass();
    const auto now = Clock::now();
    if (command == "heading") {
        compass.SetHeading(*value, now);
        return Format("OK heading=%.1f", compass.Heading(now));
    }
    if (command == "turn" && std::fabs(*value) <= 3600.0) {
        compass.SetTurnRate(*value, now);
        return Format("OK turn=%.3f", *value);
    }
    if (command == "compassnoise" && *value >= 0.0 && *value <= 180.0) {
        compass.SetNoise(*value);
        return Format("OK compassnoise=%.3f", *value);
    }
    if (command == "noheading" && *value >= 0.0 && *value <= 1e6) {
        compass.DropHeadings(static_cast<int>(*value));
        return Format("OK noheading=%d", static_cast<int>(*value));
    }
    return std::nullopt;
}

void Simulator::ReadLine(Clock::time_point now) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(master_.get(), chunk, sizeof chunk);
        if (n > 0 && silent_)
            continue;  // heard by nobody: not even a wake-up is answered
        if (n > 0) {
            instrument_.Receive(std::string_view(chunk, static_cast<std::size_t>(n)), now);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;  // EAGAIN, or EIO while nobody has the line open
    }
}

void Simulator::FlushLine() {
    // Returning before TakeOutput leaves the output with the instrument for the duration of the
    // stall.
    if (Clock::now() < stall_until_)
        return;
    std::string more = instrument_.TakeOutput();
    // A piece that does not fit is dropped whole and the older bytes stay: with 1048000 waiting,
    // 1000 more would make 1049000, over the limit of 1048576.
    if (line_out_.size() + more.size() <= kMaxLineOutput)
        line_out_ += more;
    while (!line_out_.empty()) {
        const ssize_t n = ::write(master_.get(), line_out_.data(), line_out_.size());
        if (n > 0) {
            line_out_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
}

void Simulator::AcceptClient() {
    for (;;) {
        // An accepted socket does not inherit the listener's non-blocking mode on Linux; without
        // the flag, the read loop in ServeClient would stop the whole simulator.
        const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        clients_.push_back(Client{FileDescriptor(fd), {}, {}});
    }
}

// Reads what has arrived, runs each complete line and sends the replies. False means the
// connection is finished and Run should close it.
bool Simulator::ServeClient(Client& client) {
    char chunk[1024];
    for (;;) {
        const ssize_t n = ::read(client.fd.get(), chunk, sizeof chunk);
        if (n > 0) {
            client.in.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        return false;
    }
    // A line cut between two reads stays in client.in until its newline arrives: "mo" followed by
    // "ve 3" and a newline runs as one command.
    for (std::size_t at; (at = client.in.find('\n')) != std::string::npos;) {
        std::string line = client.in.substr(0, at);
        client.in.erase(0, at + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        client.out += Control(line) + "\n";
    }
    if (client.in.size() > kMaxControlLine) {
        client.in.clear();
        client.out += "ERROR line too long\n";
    }
    while (!client.out.empty()) {
        const ssize_t n =
            ::send(client.fd.get(), client.out.data(), client.out.size(), MSG_NOSIGNAL);
        // A full socket buffer keeps the client and its unsent text for a later call; other errors
        // close it.
        if (n <= 0)
            return n < 0 && (errno == EAGAIN || errno == EINTR);
        client.out.erase(0, static_cast<std::size_t>(n));
    }
    return true;
}

void Simulator::Run() {
    while (!stop_ && !hang_up_) {
        const auto now = Clock::now();
        instrument_.Tick(now);
        FlushLine();

        int timeout_ms = 1000;
        const auto wake = [&](Clock::time_point t) {
            // The cast drops fractions, so one is added to avoid waking early: 2.4 ms gives 3. A
            // time already past is clamped to 0 below.
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(t - now).count() + 1;
            timeout_ms = std::max(0, std::min<int>(timeout_ms, static_cast<int>(ms)));
        };
        if (auto due = instrument_.NextDue())
            wake(*due);
        if (now < stall_until_)
            wake(stall_until_);
        // Poll does not watch for room to write, so leftover output is retried after at most 10
        // ms.
        if (!line_out_.empty() && now >= stall_until_)
            timeout_ms = std::min(timeout_ms, 10);

        // The order is fixed: line, listener, signals, then clients from index 3. The tests below
        // rely on it.
        std::vector<pollfd> fds = {
            {master_.get(), POLLIN, 0}, {listener_.get(), POLLIN, 0}, {signals_.get(), POLLIN, 0}};
        for (const Client& c : clients_)
            fds.push_back({c.fd.get(), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), timeout_ms) < 0 && errno != EINTR)
            Fail("poll");

        if (fds[0].revents & POLLIN)
            ReadLine(Clock::now());
        if (fds[2].revents & POLLIN)
            stop_ = true;
        // Only the clients polled above; those accepted now are polled next time round.
        for (std::size_t i = 0; i + 3 < fds.size(); ++i) {
            // Hang-up and error events count too, as the read then reports the end. The entry is
            // only reset here, since erasing it would shift clients_ against fds.
            if (fds[3 + i].revents && !ServeClient(clients_[i]))
                clients_[i].fd.Reset();
        }
        if (fds[1].revents & POLLIN)
            AcceptClient();
        std::erase_if(clients_, [](const Client& c) { return c.fd.get() < 0; });
    }
    if (hang_up_) {
        // The cable is pulled: the program's side of the line sees the hang-up.
        slave_.Reset();
        master_.Reset();
    }
}

}  // namespace orvsim
