// A save the disk refuses during a recording, on a real full or read-only file system: the
// station stays in the measurement, the window says it is not saved and why, the crew can save
// elsewhere, the next Accept tries again, and nothing closes without asking.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/in_memory_workflow_fixture.h"
#include "support/small_volume.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

class RefusedSave : public test::InMemoryWorkflowTest {
  protected:
    void SetUp() override {
        test::InMemoryWorkflowTest::SetUp();
        if (!card_.Mounted())
            GTEST_SKIP() << "no file system of its own can be mounted here (needs root)";
        app_.SetOutputFolder(card_.Folder());
    }
    // A recording on the card with the start edge and a station at 5 m, all saved.
    void RecordOneStation() {
        ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0}));
        ASSERT_EQ(Recording().rfind(card_.Folder().string(), 0), 0u) << Recording();
        ASSERT_EQ(Reopen(Recording()).stations, 2);
        // Its backup too, before the card changes under it.
        app_.WorkSession().FinishBackups();
    }
    // Collects and accepts a station at `location`; the texts of the messages it showed (the
    // quality questions answered Yes aside).
    std::vector<std::string> AcceptStation(double location) {
        ui_.messages.clear();
        EXPECT_NO_FATAL_FAILURE(Station(location));
        Enter();
        EXPECT_EQ(Stage(), 2);
        std::vector<std::string> texts;
        for (const auto& m : ui_.messages) {
            if (m.buttons == MessageButtons::Ok)
                texts.push_back(m.text);
        }
        return texts;
    }
    bool Asked(const std::string& text) const {
        return std::any_of(ui_.messages.begin(), ui_.messages.end(),
                           [&](const auto& m) { return m.text == text; });
    }
    std::string SaveQuestion() {
        return "Do you want to save the changes you made to " + app_.WorkSession().SaveFileName() +
               "?";
    }

    test::SmallVolume card_{test::TestPath("card"), 1 << 20};
};

TEST_F(RefusedSave, AFullDiskKeepsTheStationSaysWhyAndTheNextAcceptSavesIt) {
    ASSERT_NO_FATAL_FAILURE(RecordOneStation());
    const std::string recording = Recording();
    ASSERT_TRUE(card_.Fill());

    const std::vector<std::string> shown = AcceptStation(10.0);
    ASSERT_EQ(shown.size(), 2u);
    // The file layer's message with the reason on its own line, then the workflow's.
    EXPECT_EQ(shown[0].rfind("Error creating '" + recording + "', error code :", 0), 0u)
        << shown[0];
    EXPECT_NE(shown[0].find("\nNo space left on device"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[1], "Failed to save data file.");

    EXPECT_EQ(Stations(), 3);
    EXPECT_TRUE(app_.Data().Changed());
    EXPECT_EQ(Reopen(recording).stations, 2);  // the file as it was, whole
    const std::string notice = app_.Window().UnsavedNotice();
    EXPECT_NE(notice.find(recording), std::string::npos) << notice;
    EXPECT_NE(notice.find("(No space left on device)"), std::string::npos) << notice;
    // The crew can save while recording: the menu's Save and Save As stay available.
    EXPECT_TRUE(app_.CanSave());

    // Still full at the next station: the notice stays. With room again, the next Accept
    // writes every station.
    EXPECT_EQ(AcceptStation(15.0).size(), 2u);
    EXPECT_FALSE(app_.Window().UnsavedNotice().empty());
    card_.MakeRoom();
    EXPECT_TRUE(AcceptStation(20.0).empty());
    EXPECT_EQ(Reopen(recording).stations, 5);
    EXPECT_EQ(app_.Window().UnsavedNotice(), "");
    EXPECT_FALSE(app_.Data().Changed());
}

// Nothing closes over an unsaved station: each way out asks, and a save that fails again keeps
// the program, the link and the measurement as they were. Save As writes it elsewhere, and the
// recording goes on there.
TEST_F(RefusedSave, AReadOnlyCardAsksBeforeClosingAndSaveAsMovesTheRecording) {
    ASSERT_NO_FATAL_FAILURE(RecordOneStation());
    const std::string recording = Recording();
    ASSERT_TRUE(card_.SetReadOnly(true));
    const std::vector<std::string> shown = AcceptStation(10.0);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].find("\nRead-only file system"), std::string::npos) << shown[0];
    ASSERT_EQ(Stations(), 3);

    struct Way {
        const char* command;
        std::vector<MessageAnswer> answers;
    };
    for (const Way& way : {Way{"ExitApplication", {MessageAnswer::Yes}},
                           Way{"Disconnect", {MessageAnswer::Yes, MessageAnswer::Yes}},
                           Way{"Connect", {MessageAnswer::Yes, MessageAnswer::Yes}}}) {
        SCOPED_TRACE(way.command);
        ui_.messages.clear();
        for (MessageAnswer a : way.answers)
            ui_.QueueAnswer(a);
        EXPECT_FALSE(app_.ExecuteWithResult(way.command).result);
        EXPECT_TRUE(Asked(SaveQuestion()));
        EXPECT_FALSE(ui_.quit);
        EXPECT_TRUE(app_.IsConnected());
        EXPECT_EQ(Stations(), 3);
        EXPECT_EQ(Recording(), recording);
    }
    // The window's own close asks the same.
    ui_.messages.clear();
    ui_.QueueAnswer(MessageAnswer::Yes);
    EXPECT_FALSE(app_.Window().Close());
    EXPECT_TRUE(Asked(SaveQuestion()));
    EXPECT_FALSE(ui_.quit);

    const std::string elsewhere = test::TestPath("elsewhere.tds").string();
    ASSERT_TRUE(app_.ExecuteWithResult("SaveFileAs \"" + elsewhere + "\"").result);
    EXPECT_EQ(Reopen(elsewhere).stations, 3);
    app_.WorkSession().FinishBackups();
    EXPECT_TRUE(std::filesystem::exists(test::TestPath("elsewhere.tvk")));
    EXPECT_EQ(Recording(), elsewhere);
    EXPECT_EQ(app_.Window().UnsavedNotice(), "");
    EXPECT_EQ(ui_.title, "Corrantis: Tarvik-Measurement [" + elsewhere + "]");
    EXPECT_TRUE(AcceptStation(15.0).empty());
    EXPECT_EQ(Reopen(elsewhere).stations, 4);
    EXPECT_EQ(Reopen(recording).stations, 2);

    // Saved: the way out asks nothing more about saving.
    ui_.messages.clear();
    EXPECT_TRUE(app_.ExecuteWithResult("ExitApplication").result);
    EXPECT_FALSE(Asked(SaveQuestion()));
    EXPECT_TRUE(ui_.quit);
}

// Save As without a path asks for one in the save chooser, starting at the file of now; no
// choice saves nothing. With nothing opened or recorded there is nothing to save.
TEST_F(RefusedSave, SaveAsAsksForTheFileAndNeedsAMeasurement) {
    EXPECT_FALSE(app_.ExecuteWithResult("SaveFileAs").result);
    EXPECT_TRUE(std::none_of(ui_.calls.begin(), ui_.calls.end(), [](const std::string& c) {
        return c.rfind("ChooseSaveFile", 0) == 0;
    }));

    ASSERT_NO_FATAL_FAILURE(RecordOneStation());
    const std::string recording = Recording();
    ui_.calls.clear();
    EXPECT_FALSE(app_.ExecuteWithResult("SaveFileAs").result);
    EXPECT_NE(
        std::find(ui_.calls.begin(), ui_.calls.end(),
                  "ChooseSaveFile Save data file as | Tarvik Files (*.tds)|*.tds|| | " + recording),
        ui_.calls.end());
    EXPECT_EQ(Recording(), recording);

    const std::string chosen = test::TestPath("chosen.tds").string();
    ui_.QueueFileChoice(std::filesystem::path(chosen));
    EXPECT_TRUE(app_.ExecuteWithResult("SaveFileAs").result);
    EXPECT_EQ(Reopen(chosen).stations, 2);
    EXPECT_EQ(Recording(), chosen);
}

}  // namespace
}  // namespace tarvik
