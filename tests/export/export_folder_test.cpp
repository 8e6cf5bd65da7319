#include "export/export_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_dir.h"

namespace tarvik {
namespace {

TEST(ExportFolder, MadeWhenMissingRefusedWhenRelativeOrAFile) {
    const auto file = test::TestPath("a-file");
    std::ofstream(file) << "x";
    const struct {
        std::filesystem::path folder;
        bool ok;
    } cases[] = {
        {test::TestPath("new/deeper"), true},
        {test::TestDir(), true},
        {"relative/folder", false},
        {"", false},
        {file, false},
        {file / "below", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        std::string error;
        EXPECT_EQ(PrepareExportFolder(c.folder, error), c.ok);
        EXPECT_EQ(error, c.ok ? "" : "Invalid export directory.");
        if (c.ok) {
            EXPECT_TRUE(std::filesystem::is_directory(c.folder));
        }
    }
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

}  // namespace
}  // namespace tarvik
