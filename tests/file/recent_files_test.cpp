/*
 * Checks the list of recently opened files and the remembered open folder, both kept in a settings
 * Collection that each test creates empty. AddToRecentFiles changes that collection, and
 * RecentFiles reads the entries back, newest first. Names reduces them to their file names, so
 * that one comparison covers both content and order.
 */
#include "app/recent_files.h"

#include <gtest/gtest.h>

#include "app/program_folders.h"

namespace tarvik {
namespace {

std::vector<std::string> Names(const Collection& settings) {
    std::vector<std::string> out;
    for (const RecentFile& f : RecentFiles(settings))
        out.push_back(f.name);
    return out;
}

TEST(RecentFiles, NewestFirstAtMostFourWithCommandTexts) {
    Collection settings;
    EXPECT_TRUE(RecentFiles(settings).empty());
    for (const char* p : {"/d/a.tds", "/d/b.tds", "/d/c.tds", "/d/d.tds"})
        AddToRecentFiles(settings, p);
    EXPECT_EQ((std::vector<std::string>{"d.tds", "c.tds", "b.tds", "a.tds"}), Names(settings));
    // A fifth file pushes out the oldest, a.tds, and the remaining three keep their order behind
    // it.
    AddToRecentFiles(settings, "/d/e.tds");
    EXPECT_EQ((std::vector<std::string>{"e.tds", "d.tds", "c.tds", "b.tds"}), Names(settings));
    EXPECT_EQ("OpenFile \"/d/e.tds\"", RecentFiles(settings)[0].command);
}

TEST(RecentFiles, SameFileNameFromAnotherFolderReplacesTheEntry) {
    Collection settings;
    AddToRecentFiles(settings, "/one/river.tds");
    AddToRecentFiles(settings, "/x/other.tds");
    AddToRecentFiles(settings, "/two/river.tds");
    const auto files = RecentFiles(settings);
    // Three calls leave two entries: the second river.tds drops the first, goes to the front and
    // brings its own path into the command.
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ("river.tds", files[0].name);
    EXPECT_EQ("OpenFile \"/two/river.tds\"", files[0].command);
    EXPECT_EQ("other.tds", files[1].name);
}

TEST(RecentFiles, NamesAreComparedByteForByte) {
    Collection settings;
    AddToRecentFiles(settings, "/d/River.tds");
    AddToRecentFiles(settings, "/d/river.tds");
    EXPECT_EQ((std::vector<std::string>{"river.tds", "River.tds"}), Names(settings));
}

TEST(OpenFolder, DefaultsToTheOutputFolderUnderHome) {
    Collection settings;
    EXPECT_EQ(FolderText(HomeFolder() / "HelData" / "Tarvik"), OpenFolder(settings));
    SetOpenFolder(settings, "/data/m.tds");
    EXPECT_EQ("/data/m.tds", OpenFolder(settings));
}

}  // namespace
}  // namespace tarvik
