// Test entry of the core's suites: every test process and every test in a folder of its own.
#include <gtest/gtest.h>

#include "support/test_dir.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return tarvik::test::RunAllTestsInPrivateFolders();
}
