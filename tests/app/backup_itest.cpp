// The read-only copy the workflow's saves leave beside the recording, written after the accept
// returns: whole when the program quits at once, and a copy the disk refuses told to the crew
// with the station itself saved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "file/measurement_file.h"
#include "support/in_memory_workflow_fixture.h"
#include "support/small_volume.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

class Backups : public test::InMemoryWorkflowTest {
  protected:
    // The boxes shown with an OK button (the quality questions answered Yes aside).
    std::vector<ScriptedUserInterface::Message> Told() const {
        std::vector<ScriptedUserInterface::Message> told;
        std::copy_if(ui_.messages.begin(), ui_.messages.end(), std::back_inserter(told),
                     [](const auto& m) { return m.buttons == MessageButtons::Ok; });
        return told;
    }
};

TEST_F(Backups, QuittingRightAfterAnAcceptLeavesTheWholeBackup) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0, 10.0}));
    const std::string recording = Recording();
    const fs::path backup = BackupPathFor(recording);
    ASSERT_TRUE(app_.Shutdown());

    EXPECT_EQ(test::ReadFileBytes(backup), test::ReadFileBytes(recording));
    EXPECT_EQ(Reopen(backup.string()).stations, 3);
    struct stat st {};
    ASSERT_EQ(::stat(backup.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    for (const auto& entry : fs::directory_iterator(backup.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << entry.path();
}

TEST_F(Backups, ABackupItsFolderRefusesIsToldAndTheStationStaysSaved) {
    test::SmallVolume card(test::TestPath("locked"), 1 << 16);
    if (!card.Mounted())
        GTEST_SKIP() << "no file system of its own can be mounted here (needs root)";
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
    app_.WorkSession().FinishBackups();
    const std::string recording = Recording();
    // From now on the backup is a link into a write-protected folder.
    const fs::path backup = BackupPathFor(recording);
    test::WriteFileBytes(card.Folder() / "m.tvk", "old backup");
    ASSERT_TRUE(card.SetReadOnly(true));
    fs::remove(backup);
    fs::create_symlink(card.Folder() / "m.tvk", backup);

    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    ui_.messages.clear();
    Enter();  // accept
    ASSERT_EQ(Stage(), 2);
    EXPECT_TRUE(Told().empty());  // the file is saved; the copy comes after
    app_.WorkSession().File().WaitForBackups();
    ASSERT_TRUE(app_.ReportBackups());

    const auto told = Told();
    ASSERT_EQ(told.size(), 1u);
    const std::string& text = told[0].text;
    EXPECT_EQ(text.rfind("Error creating '" + backup.string() + "', error code :", 0), 0u) << text;
    EXPECT_NE(text.find("\nRead-only file system\n"), std::string::npos) << text;
    EXPECT_EQ(told[0].caption, "SampleData");
    EXPECT_EQ(Reopen(recording).stations, 3);
    EXPECT_FALSE(app_.Data().Changed());
    EXPECT_EQ(app_.Window().UnsavedNotice(), "");
    // Told once.
    ASSERT_TRUE(app_.ReportBackups());
    EXPECT_EQ(Told().size(), 1u);
}

}  // namespace
}  // namespace tarvik
