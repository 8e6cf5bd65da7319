#pragma once
// Each test process runs in a folder of its own (see test_main.cpp); these give its paths.
#include <filesystem>
#include <string>

namespace tarvik::test {

// The current test's private folder (one per test, inside one per process); also its
// working folder, HOME and XDG folders live inside.
const std::filesystem::path& TestDir();

// A path inside TestDir().
std::filesystem::path TestPath(const std::string& name);

// A fixture file under tests/data/.
std::filesystem::path DataPath(const std::string& name);

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// Writes bytes to a file, replacing it.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tarvik::test

namespace tarvik::test {

// The process's private folder: made fresh at construction, removed at destruction unless
// TARVIK_KEEP_TEST_DIRS is set. Run() runs every test, each in a fresh folder of its own inside
// it (working folder, HOME, XDG folders, TMPDIR). Whatever may still use the folder (a web
// engine's threads) must end before it is destroyed.
class PrivateTestFolders {
  public:
    PrivateTestFolders();
    ~PrivateTestFolders();
    PrivateTestFolders(const PrivateTestFolders&) = delete;
    PrivateTestFolders& operator=(const PrivateTestFolders&) = delete;
    // False when the folder could not be made (the reason is on stderr).
    bool Made() const { return !dir_.empty(); }
    // The exit status of the run.
    int Run();

  private:
    std::filesystem::path dir_;
};

// Runs every test in private folders (above) and removes them; the exit status of the run.
int RunAllTestsInPrivateFolders();

}  // namespace tarvik::test
