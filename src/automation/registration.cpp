/*
 * Installs and removes the program's per-user desktop integration. Registering resolves the target
 * paths, checks the program path and quotes it for both file formats before it writes anything,
 * then writes the files one by one. Both directions finish by running the desktop's database tools
 * on the folders, and a failing tool changes only what is printed, not the exit code.
 */
#include "automation/registration.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <iostream>
#include <system_error>
#include <vector>

#include "automation/registration_files.h"
#include "components/atomic_file.h"

extern char** environ;

namespace tarvik::automation {

namespace {

// Runs a desktop database tool, found on PATH, with an argument list and no shell. A tool that
// is not installed is skipped: the files are in place and the desktop reads them itself at the
// next scan. A tool that fails is reported but does not undo the registration.
void RunToolIfPresent(const std::string& program, const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return;
    std::string argument = folder.string();
    // posix_spawnp wants writable pointers and a closing null. They point into program and
    // argument, which both outlive the call.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, so rc itself is compared and
    // turned into a message.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc == ENOENT)
        return;
    if (rc != 0) {
        std::cerr << "tarvik: cannot run " << program << ": " << std::generic_category().message(rc)
                  << "\n";
        return;
    }
    int status = 0;
    // A signal can interrupt the wait; retrying collects the child, so it does not stay behind as
    // a zombie and status is filled in.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A tool killed by a signal has no exit code, so WIFEXITED is tested first and that case also
    // counts as a failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::cerr << "tarvik: warning: " << program << " " << argument << " failed\n";
}

void UpdateDesktopDatabases(const RegistrationPaths& paths) {
    RunToolIfPresent("update-mime-database", paths.data_home / "mime");
    RunToolIfPresent("update-desktop-database", paths.data_home / "applications");
}

std::optional<RegistrationPaths> PathsOrReport() {
    auto paths = UserRegistrationPaths();
    if (!paths)
        std::cerr << "tarvik: cannot tell where to register: neither XDG_DATA_HOME nor HOME "
                     "is an absolute folder\n";
    return paths;
}

}  // namespace

int Register(const std::filesystem::path& executable) {
    const auto paths = PathsOrReport();
    if (!paths)
        return 1;
    std::error_code ec;
    // The bus and the desktop start the program from a working directory of their own, so a
    // relative path would not find it later.
    const std::filesystem::path program = std::filesystem::absolute(executable, ec);
    if (ec || !std::filesystem::is_regular_file(program, ec)) {
        std::cerr << "tarvik: cannot register: the program " << executable.string()
                  << " is not a file\n";
        return 1;
    }
    // The two formats quote differently, so each gets its own form of the same path.
    const auto service_exec = ServiceExecArgument(program.string());
    const auto desktop_exec = DesktopExecArgument(program.string());
    if (!service_exec || !desktop_exec) {
        std::cerr << "tarvik: cannot register: the program path " << program.string()
                  << " holds a control character\n";
        return 1;
    }
    const struct {
        const std::filesystem::path& path;
        std::string text;
    } files[] = {
        {paths->service, ServiceFileText(*service_exec)},
        {paths->desktop, DesktopEntryText(*desktop_exec)},
        {paths->mime, MimeTypeText()},
    };
    for (const auto& file : files) {
        std::string error;
        std::error_code made;
        std::filesystem::create_directories(file.path.parent_path(), made);
        if (made)
            error = "cannot make the folder " + file.path.parent_path().string() + ": " +
                    made.message();
        if (made || !WriteFileAtomically(file.path, file.text, &error)) {
            std::cerr << "tarvik: cannot register: " << error << "\n";
            return 1;
        }
    }
    // Runs after the loop because the tools build their databases from the files now in the
    // folders.
    UpdateDesktopDatabases(*paths);
    std::cout << "tarvik: registered " << program.string() << " under " << paths->data_home.string()
              << "\n";
    return 0;
}

int Unregister() {
    const auto paths = PathsOrReport();
    if (!paths)
        return 1;
    int rc = 0;
    for (const std::filesystem::path* file : {&paths->service, &paths->desktop, &paths->mime}) {
        std::error_code ec;
        // A missing file sets no error here. A real failure is recorded in rc and the loop goes
        // on, so one stuck file does not keep the others installed.
        std::filesystem::remove(*file, ec);
        if (ec) {
            std::cerr << "tarvik: cannot unregister: cannot remove " << file->string() << ": "
                      << ec.message() << "\n";
            rc = 1;
        }
    }
    UpdateDesktopDatabases(*paths);
    if (rc == 0)
        std::cout << "tarvik: unregistered from " << paths->data_home.string() << "\n";
    return rc;
}

}  // namespace tarvik::automation
