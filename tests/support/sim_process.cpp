#include "support/sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include "support/test_dir.h"

extern char** environ;

namespace tarvik::test {

namespace {

std::atomic<int> g_counter{0};  // distinct file names for several simulators in one test

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

SimProcess::SimProcess(std::vector<std::string> args) {
    const int n = g_counter++;
    const std::string path_file = TestPath("sim" + std::to_string(n) + ".path").string();
    control_ = TestPath("sim" + std::to_string(n) + ".sock").string();
    std::vector<std::string> argv = {std::string(TARVIK_BINARY_DIR) + "/tools/orv-sim/orv-sim",
                                     "--path-file",
                                     path_file,
                                     "--control",
                                     control_,
                                     "--parent",
                                     std::to_string(::getpid())};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // A test process holds other simulators' lines, files and the runner's pipes.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ < 0)
        return;

    std::string text;
    WaitUntil(
        [&] {
            std::ifstream in(path_file);
            std::getline(in, text);
            return !text.empty() || WaitExit(std::chrono::milliseconds(0));
        },
        std::chrono::seconds(20));
    device_ = text;
}

SimProcess::~SimProcess() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    if (!WaitExit(std::chrono::seconds(5)))
        Kill();
}

void SimProcess::Kill() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool SimProcess::WaitExit(std::chrono::milliseconds limit) {
    if (pid_ <= 0)
        return true;
    return WaitUntil(
        [&] {
            if (pid_ <= 0)
                return true;
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
                pid_ = -1;
            return pid_ <= 0;
        },
        limit);
}

std::string SimProcess::Control(const std::string& command, std::chrono::milliseconds limit) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, control_.c_str(), sizeof addr.sun_path - 1);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string line = command + "\n";
        if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(line.size())) {
            const auto end = std::chrono::steady_clock::now() + limit;
            while (reply.find('\n') == std::string::npos) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      end - std::chrono::steady_clock::now())
                                      .count();
                if (left <= 0)
                    break;
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, static_cast<int>(left)) <= 0)
                    break;
                char chunk[512];
                const ssize_t got = ::read(fd, chunk, sizeof chunk);
                if (got <= 0)
                    break;
                reply.append(chunk, static_cast<std::size_t>(got));
            }
        }
    }
    ::close(fd);
    const std::size_t end = reply.find('\n');
    return end == std::string::npos ? std::string() : reply.substr(0, end);
}

long SimProcess::RecordsSent() {
    const std::string status = Control("status");
    const std::size_t at = status.find("records=");
    if (at == std::string::npos)
        return -1;
    return std::strtol(status.c_str() + at + 8, nullptr, 10);
}

}  // namespace tarvik::test
