// Every test process gets a fresh private folder, and every test a fresh folder of
// its own inside it, made its working folder and its HOME and XDG folders, so tests can run in
// parallel and one after another in one process without touching the user's files or seeing
// what an earlier test left.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "support/test_dir.h"

namespace tarvik::test {
namespace {
std::filesystem::path g_dir;  // the current test's folder, set between tests

// Makes `dir` the folder of what runs next: working folder, HOME, XDG folders and TMPDIR.
void EnterFolder(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "home/.config");
    std::filesystem::create_directories(dir / "home/.local/share");
    std::filesystem::current_path(dir);
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "home/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "home/.local/share").c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    g_dir = dir;
}

class FolderPerTest : public ::testing::EmptyTestEventListener {
  public:
    explicit FolderPerTest(std::filesystem::path root) : root_(std::move(root)) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        EnterFolder(root_ / ("t" + std::to_string(++count_)));
    }

  private:
    std::filesystem::path root_;
    int count_ = 0;
};

}  // namespace

const std::filesystem::path& TestDir() {
    return g_dir;
}

std::filesystem::path TestPath(const std::string& name) {
    return g_dir / name;
}

std::filesystem::path DataPath(const std::string& name) {
    return std::filesystem::path(TARVIK_TEST_DATA_DIR) / name;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

PrivateTestFolders::PrivateTestFolders() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    std::string tmpl = (base / "tarvik-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        std::perror("mkdtemp");
        return;
    }
    dir_ = tmpl;
    EnterFolder(dir_);
}

PrivateTestFolders::~PrivateTestFolders() {
    if (dir_.empty())
        return;
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    if (getenv("TARVIK_KEEP_TEST_DIRS") == nullptr) {
        std::filesystem::remove_all(dir_, ec);
    } else {
        std::fprintf(stderr, "test folder kept: %s\n", dir_.c_str());
    }
}

int PrivateTestFolders::Run() {
    if (dir_.empty())
        return 2;
    // gtest takes ownership of its listeners.
    ::testing::UnitTest::GetInstance()->listeners().Append(
        std::make_unique<FolderPerTest>(dir_).release());
    return RUN_ALL_TESTS();
}

int RunAllTestsInPrivateFolders() {
    PrivateTestFolders folders;
    return folders.Run();
}

}  // namespace tarvik::test
