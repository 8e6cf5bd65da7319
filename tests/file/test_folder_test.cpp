// The test programs run whole (not one test per process, as ctest does) must give every test a
// folder of its own: a file one test leaves must not be found by the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_dir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

void ExpectFreshFolder() {
    EXPECT_EQ(fs::current_path(), test::TestDir());
    EXPECT_FALSE(fs::exists(test::TestPath("m.tvk")));
    EXPECT_FALSE(fs::exists(test::TestPath("home/.config/TarvikMeasurement")));
    EXPECT_EQ(std::getenv("HOME"), (test::TestDir() / "home").string());
}

void LeaveFiles() {
    test::WriteFileBytes(test::TestPath("m.tvk"), "left behind");
    fs::create_directories(test::TestPath("home/.config/TarvikMeasurement"));
}

TEST(TestFolder, FirstTestLeavesFiles) {
    ExpectFreshFolder();
    LeaveFiles();
}

TEST(TestFolder, NextTestDoesNotSeeThem) {
    ExpectFreshFolder();
    LeaveFiles();
}

}  // namespace
}  // namespace tarvik
