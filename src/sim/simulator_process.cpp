#include "sim/simulator_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace tarvik::sim {
namespace {

double CpuSecondsOf(const rusage& u) {
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// Reaps pid when it has ended, adding its CPU time to cpu.
bool Exited(pid_t pid, int& status, double& cpu) {
    rusage usage{};
    if (wait4(pid, &status, WNOHANG, &usage) != pid)
        return false;
    cpu += CpuSecondsOf(usage);
    return true;
}

void Reap(pid_t pid, double& cpu) {
    rusage usage{};
    int status = 0;
    if (wait4(pid, &status, 0, &usage) == pid)
        cpu += CpuSecondsOf(usage);
}

}  // namespace

std::filesystem::path FindSimulator() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Installed beside this program; in a build tree, tools/orv-sim/ of the build folder.
        if (const auto same = self.parent_path() / "orv-sim"; std::filesystem::exists(same, ec))
            return same;
        // Climbs from the program's folder towards the root, where has_relative_path turns false.
        // For /b/src/app/prog it tries /b/src/app, /b/src and /b, and stops early at the folder
        // holding CMakeCache.txt, the top of the build tree.
        for (auto dir = self.parent_path(); dir.has_relative_path(); dir = dir.parent_path()) {
            const auto built = dir / "tools" / "orv-sim" / "orv-sim";
            if (std::filesystem::exists(built, ec))
                return built;
            if (std::filesystem::exists(dir / "CMakeCache.txt", ec))
                break;
        }
    }
    // A bare name has no parent path, which is what makes Start search the PATH.
    return "orv-sim";
}

SimulatorProcess::~SimulatorProcess() {
    Stop();
}

bool SimulatorProcess::Start(const std::filesystem::path& program, std::vector<std::string> args,
                             const std::filesystem::path& workDir, std::chrono::milliseconds limit,
                             WorkFolder folder) {
    const auto path_file = workDir / "orv-sim.paths";
    std::error_code ec;
    std::filesystem::remove(path_file, ec);
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--path-file");
    argv.push_back(path_file.string());
    argv.push_back("--control");
    argv.push_back((workDir / "orv-sim.sock").string());
    // It ends with this process however this one ends, and then removes the folder when asked:
    // once this process is killed nobody else is left to do it.
    argv.push_back("--parent");
    argv.push_back(std::to_string(getpid()));
    if (folder == WorkFolder::Remove) {
        argv.push_back("--work-folder");
        argv.push_back(workDir.string());
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Standard error stays shared for its messages; nothing else of ours goes with it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> cargs;
    for (auto& a : argv)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    const int rc = program.has_parent_path()
                       ? posix_spawn(&pid_, cargs[0], &actions, nullptr, cargs.data(), environ)
                       : posix_spawnp(&pid_, cargs[0], &actions, nullptr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        pid_ = -1;
        error_ = "Unable to start the instrument simulator " + program.string() + ": " +
                 std::strerror(rc);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (Exited(pid_, status, cpuSeconds_)) {
            pid_ = -1;
            error_ = "The instrument simulator ended at start (exit status " +
                     std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ").";
            return false;
        }
        std::ifstream in(path_file);
        std::string device;
        std::string control;
        if (std::getline(in, device) && std::getline(in, control) && !device.empty()) {
            device_ = device;
            control_ = control;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "The instrument simulator did not report its device in time.";
    Stop();
    return false;
}

std::optional<std::string> SimulatorProcess::Control(const std::string& command,
                                                     std::chrono::milliseconds limit) {
    if (control_.empty())
        return std::nullopt;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a fixed array and needs room for the closing null: with 108 bytes, as on Linux,
    // a path of 107 characters still fits.
    if (control_.size() >= sizeof addr.sun_path) {
        close(fd);
        return std::nullopt;
    }
    std::memcpy(addr.sun_path, control_.c_str(), control_.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return std::nullopt;
    }
    const std::string line = command + "\n";
    // Without MSG_NOSIGNAL, writing to a simulator that has just gone would raise SIGPIPE and
    // could end this process.
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        close(fd);
        return std::nullopt;
    }
    std::string reply;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buf[256];
    // The reply may come in pieces, so reading goes on until a line end; the size bound stops a
    // peer that never sends one.
    while (reply.find('\n') == std::string::npos && reply.size() < 4096) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        // A timeout and an interrupting signal both land here; the loop then works out the time
        // left again, so interruptions do not stretch the limit.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        reply.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    const auto end = reply.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    return reply.substr(0, end);
}

long SimulatorProcess::RecordsSent() {
    const std::string status = Control("status").value_or("");
    const std::size_t at = status.find("records=");
    if (at == std::string::npos)
        return -1;
    // The 8 skips "records=", and strtol stops at the first character that is no digit:
    // "records=42 x" gives 42.
    return std::strtol(status.c_str() + at + 8, nullptr, 10);
}

void SimulatorProcess::Kill() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    Reap(pid_, cpuSeconds_);
    pid_ = -1;
}

bool SimulatorProcess::WaitExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (pid_ > 0) {
        if (Exited(pid_, status, cpuSeconds_)) {
            pid_ = -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void SimulatorProcess::Stop() {
    if (pid_ <= 0)
        return;
    Control("quit", std::chrono::milliseconds(1000));
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (Exited(pid_, status, cpuSeconds_)) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    Reap(pid_, cpuSeconds_);
    pid_ = -1;
}

}  // namespace tarvik::sim
