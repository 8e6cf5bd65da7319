#pragma once
// A private session bus (a dbus-daemon of its own) and the real `tarvik` program started on it
// as a child process. Every wait is bounded; both processes end with their objects.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QString>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run_process.h"
#include "support/test_dir.h"

extern char** environ;

namespace tarvik::test {

// Sends SIGTERM, waits up to `limit` for the end, then SIGKILL; reaps the process. The exit
// status when it exited by itself within the limit, else -1.
inline int EndProcess(pid_t pid, std::chrono::milliseconds limit, bool terminate = true) {
    if (pid <= 0)
        return -1;
    if (terminate)
        kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return -1;
}

inline pid_t Spawn(const std::vector<std::string>& argv, int out_fd, int err_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    if (err_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A program on PATH, as a path RunProcess can start; empty when there is none.
inline std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return {};
}

// A session bus daemon for one test; its address is set as DBUS_SESSION_BUS_ADDRESS of this
// process, so the programs the test starts use it.
class PrivateBus {
  public:
    PrivateBus() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        // Its notes (an fd limit it may not raise) would only clutter the test's output.
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = Spawn({"dbus-daemon", "--session", "--nofork", "--print-address"}, fds[1], quiet);
        close(fds[1]);
        close(quiet);
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && line.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buf[512];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            line.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (const auto end = line.find('\n'); end != std::string::npos) {
            address_ = line.substr(0, end);
            setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        }
    }
    ~PrivateBus() {
        if (connected_)
            QDBusConnection::disconnectFromBus(QStringLiteral("test-client"));
        EndProcess(pid_, std::chrono::seconds(5));
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool Started() const { return !address_.empty(); }
    const std::string& Address() const { return address_; }
    // This test's own connection to the bus.
    QDBusConnection Client() {
        connected_ = true;
        return QDBusConnection::connectToBus(QString::fromStdString(address_),
                                             QStringLiteral("test-client"));
    }

  private:
    pid_t pid_ = -1;
    std::string address_;
    bool connected_ = false;
};

// The `tarvik` program, its output in files of the test folder.
class TarvikProcess {
  public:
    explicit TarvikProcess(std::vector<std::string> args, const std::string& tag = "tarvik") {
        out_path_ = TestPath(tag + ".out");
        err_path_ = TestPath(tag + ".err");
        const int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        args.insert(args.begin(), Program());
        pid_ = Spawn(args, out, err);
        close(out);
        close(err);
    }
    ~TarvikProcess() { EndProcess(pid_, std::chrono::seconds(10)); }
    TarvikProcess(const TarvikProcess&) = delete;
    TarvikProcess& operator=(const TarvikProcess&) = delete;

    static std::string Program() { return BuiltProgram("src/ui/tarvik").string(); }
    bool Started() const { return pid_ > 0; }
    // Whether it is still running.
    bool Running() const { return pid_ > 0 && kill(pid_, 0) == 0 && !Exited(); }
    // Waits for it to end by itself; its exit status, -1 when it did not within the limit.
    int WaitExit(std::chrono::milliseconds limit) {
        const int rc = EndProcess(pid_, limit, false);
        pid_ = -1;
        return rc;
    }
    std::string Err() const { return ReadFileBytes(err_path_); }

  private:
    bool Exited() const {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid_;
    }

    pid_t pid_ = -1;
    std::filesystem::path out_path_;
    std::filesystem::path err_path_;
};

// Waits, processing events, until the name has an owner on the bus.
inline bool WaitForName(QDBusConnection& bus, const QString& name,
                        std::chrono::milliseconds limit = std::chrono::seconds(90)) {
    return QTest::qWaitFor(
        [&] {
            const auto reply = bus.interface()->isServiceRegistered(name);
            return reply.isValid() && reply.value();
        },
        static_cast<int>(limit.count()));
}

}  // namespace tarvik::test
