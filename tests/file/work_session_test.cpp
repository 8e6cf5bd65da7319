#include "file/work_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <utility>

#include "components/text_format.h"
#include "support/measurement_file_support.h"
#include "support/test_dir.h"
#include "test_data/measurement_file_sample.h"

namespace tarvik {
namespace {

using test::RaisedLog;
using test::TestPath;

std::string Path(const std::string& name) {
    return TestPath(name).string();
}

struct Question {
    std::string text;
    std::string caption;
};

class WorkSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session.SetUi({.askYesNo =
                           [this](const std::string& text, const std::string& caption) {
                               questions.push_back({text, caption});
                               return answer;
                           },
                       .waitCursor = [this](bool on) { cursor += on ? 1 : -1; },
                       .waitProgress = {}});
    }
    // Writes a small measurement whose first station sits at `location`.
    void WriteFile(const std::string& name, double location, int unitSystem = 1) {
        WorkSession writer;
        BuildSampleMeasurement(writer, {.stations = 2, .profilesPerStation = 3, .cells = 4});
        writer.Data().Stations()[0].location = location;
        writer.Data().SetUnitSystem(unitSystem);
        ASSERT_TRUE(writer.File().SaveMeasurement(Path(name), false));
    }
    double FirstLocationIn(const std::string& name) {
        WorkSession reader;
        EXPECT_TRUE(reader.File().LoadMeasurement(Path(name)));
        return reader.Data().Stations().at(0).location;
    }

    // The log must be declared before the session: members are initialised in the order of
    // declaration, and the session takes its error channel from the log.
    RaisedLog log;
    WorkSession session{log.Channel()};
    std::vector<Question> questions;
    bool answer = true;
    int cursor = 0;
};

TEST_F(WorkSessionTest, EmptyNameReturnsFalseWithoutClosing) {
    BuildSampleMeasurement(session, {.stations = 1, .profilesPerStation = 2, .cells = 2});
    EXPECT_FALSE(session.OpenFile(""));
    EXPECT_EQ(2, session.Data().ProfileCount());
    EXPECT_TRUE(questions.empty());
}

TEST_F(WorkSessionTest, OpenSetsTheOpenedNameAndTheUnitSystem) {
    WriteFile("a.tds", 1.0);
    auto program = Collection::Create();
    // The file was written with unit system 1, so the 0 and the feet expected below show that the
    // program's "Display" setting wins over the file.
    program->CreateNode("Display")->SetItem("UnitSystem", Variant(std::uint8_t{0}));
    ASSERT_TRUE(session.OpenFileEx(Path("a.tds"), program));
    EXPECT_EQ(Path("a.tds"), session.OpenedFileName());
    EXPECT_EQ(0, session.System().UnitSystem());
    EXPECT_EQ("ft", session.Data().FindField("WaterDepth")->DisplayUnitName());
    EXPECT_TRUE(program->IsNode("Fields"));
    EXPECT_EQ(0, cursor);
    EXPECT_TRUE(questions.empty());

    // Without a "Display" node the unit system stays the file's.
    WriteFile("feet.tds", 1.0, 0);
    ASSERT_TRUE(session.OpenFileEx(Path("feet.tds"), Collection::Create()));
    EXPECT_EQ(0, session.System().UnitSystem());
    program->At("Display")->SetItem("UnitSystem", Variant(std::uint8_t{1}));
    ASSERT_TRUE(session.OpenFileEx(Path("feet.tds"), program));
    EXPECT_EQ(1, session.System().UnitSystem());
    EXPECT_EQ("m", session.Data().FindField("WaterDepth")->DisplayUnitName());
}

// A unit system other than 0 and 1 (a damaged or hand-edited file) is metric for every reader:
// the panels and setup dialogs (the instrument system) agree with the fields.
TEST_F(WorkSessionTest, AUnitSystemOutsideZeroAndOneIsMetricForEveryReader) {
    WriteFile("two.tds", 1.0, 2);
    ASSERT_TRUE(session.OpenFileEx(Path("two.tds"), Collection::Create()));
    EXPECT_TRUE(session.System().IsMetric());
    EXPECT_EQ("m", session.Data().FindField("WaterDepth")->DisplayUnitName());

    // The program's own setting so: applied and stored as the 1 it reads as.
    auto program = Collection::Create();
    program->CreateNode("Display")->SetItem("UnitSystem", Variant(std::uint8_t{7}));
    ASSERT_TRUE(session.OpenFileEx(Path("two.tds"), program));
    EXPECT_EQ(1, session.System().UnitSystem());
    EXPECT_EQ("m", session.Data().FindField("WaterDepth")->DisplayUnitName());
}

TEST_F(WorkSessionTest, CloseAsksOnlyWhenChangedAndSavesToTheOpenedFile) {
    WriteFile("a.tds", 1.0);
    ASSERT_TRUE(session.OpenFile(Path("a.tds")));
    EXPECT_TRUE(session.CloseFile(nullptr));
    EXPECT_TRUE(questions.empty());
    // Closing without a change asks nothing but still empties the measurement.
    EXPECT_EQ(0, session.Data().ProfileCount());

    ASSERT_TRUE(session.OpenFile(Path("a.tds")));
    session.Data().Stations()[0].location = 7.5;
    session.Data().SetChanged(true);
    answer = false;
    // Answering no counts as a successful close: the result is true, and the file keeps its 1.0
    // although the session held 7.5.
    EXPECT_TRUE(session.CloseFile(nullptr));
    ASSERT_EQ(1u, questions.size());
    EXPECT_EQ(Format("Do you want to save the changes you made to %s?", Path("a.tds")),
              questions[0].text);
    EXPECT_EQ("Save changes?", questions[0].caption);
    EXPECT_DOUBLE_EQ(1.0, FirstLocationIn("a.tds"));

    ASSERT_TRUE(session.OpenFile(Path("a.tds")));
    session.Data().Stations()[0].location = 7.5;
    session.Data().SetChanged(true);
    answer = true;
    EXPECT_TRUE(session.CloseFile(nullptr));
    EXPECT_DOUBLE_EQ(7.5, FirstLocationIn("a.tds"));
    // The save went to the opened name with its .tds extension; no copy with the extension .tvk
    // appears beside it.
    EXPECT_FALSE(std::filesystem::exists(TestPath("a.tvk")));
}

TEST_F(WorkSessionTest, WhileRecordingCloseSavesTheRecordingNotTheReviewedFile) {
    WriteFile("review.tds", 1.0);
    ASSERT_TRUE(session.OpenFile(Path("review.tds")));
    // From here the session has two names, the file under review and the recording. The question
    // and the save both use the recording, so review.tds keeps 1.0 and new.tds receives 3.0.
    session.SetRecordingFileName(Path("new.tds"));
    EXPECT_EQ(Path("new.tds"), session.RecordingFileName());
    session.Data().Stations()[0].location = 3.0;
    session.Data().SetChanged(true);
    EXPECT_TRUE(session.CloseFile(nullptr));
    ASSERT_EQ(1u, questions.size());
    EXPECT_EQ(Format("Do you want to save the changes you made to %s?", Path("new.tds")),
              questions[0].text);
    EXPECT_DOUBLE_EQ(1.0, FirstLocationIn("review.tds"));
    EXPECT_DOUBLE_EQ(3.0, FirstLocationIn("new.tds"));

    // Finishing turns the recording's name into the opened name and clears the recording name,
    // which is then nullopt and not an empty string.
    session.FinishRecording();
    EXPECT_EQ(Path("new.tds"), session.OpenedFileName());
    EXPECT_EQ(std::nullopt, session.RecordingFileName());
}

TEST_F(WorkSessionTest, FailedSaveKeepsTheMeasurementAndStopsTheOpen) {
    WriteFile("a.tds", 1.0);
    WriteFile("b.tds", 2.0);
    ASSERT_TRUE(session.OpenFile(Path("a.tds")));
    // The folder does not exist, so the save that OpenFile makes first, after the default answer
    // yes, has to fail. OpenFile then returns false before it touches the data: the 6 profiles and
    // the location 1.0 of a.tds remain, not the 2.0 of b.tds.
    session.SetRecordingFileName(Path("no/such/folder/r.tds"));
    session.Data().SetChanged(true);
    EXPECT_FALSE(session.OpenFile(Path("b.tds")));
    EXPECT_EQ(1u, log.errors.size());
    EXPECT_EQ(6, session.Data().ProfileCount());
    EXPECT_DOUBLE_EQ(1.0, session.Data().Stations()[0].location);
}

// The file is read into a document of its own first: one that cannot be read is told once and
// leaves the file opened before loaded, its unsaved changes included.
TEST_F(WorkSessionTest, FailedOpenKeepsTheFileOpenedBefore) {
    WriteFile("a.tds", 1.0);
    ASSERT_TRUE(session.OpenFile(Path("a.tds")));
    session.Data().SetChanged(true);
    const std::filesystem::path text = Path("text.tds");
    std::ofstream(text) << "not a measurement";
    for (const std::string& bad : {Path("missing.tds"), text.string()}) {
        SCOPED_TRACE(bad);
        log.errors.clear();
        EXPECT_FALSE(session.OpenFile(bad));
        EXPECT_EQ(1u, log.errors.size());
        EXPECT_EQ(Path("a.tds"), session.OpenedFileName());
        EXPECT_EQ(6, session.Data().ProfileCount());
        EXPECT_DOUBLE_EQ(1.0, session.Data().Stations()[0].location);
        EXPECT_TRUE(session.Data().Changed());
        EXPECT_TRUE(questions.empty());  // nothing is closed, so nothing asks to be saved
    }
}

// With nothing loaded the file is read once, straight into the session: it opens as it does
// over another measurement, and one that fails half-way (the instrument settings read, the
// tables not) is told once and leaves the session empty with its own settings.
TEST_F(WorkSessionTest, AnEmptySessionOpensWithOneReadAndAFailureLeavesItAsItWas) {
    WriteFile("a.tds", 1.0);
    ASSERT_FALSE(session.HoldsMeasurement());
    ASSERT_TRUE(session.OpenFileEx(Path("a.tds"), Collection::Create()));
    WorkSession over;
    BuildSampleMeasurement(over, {.stations = 1, .profilesPerStation = 2, .cells = 2});
    ASSERT_TRUE(over.HoldsMeasurement());
    ASSERT_TRUE(over.OpenFileEx(Path("a.tds"), Collection::Create()));
    EXPECT_EQ(over.Data().Stations(), session.Data().Stations());
    for (const char* field : {"DischargeTotal", "CorrMeanSpeed"}) {
        const DoubleArray* a = std::as_const(session.Data()).StationColumn(field);
        const DoubleArray* b = std::as_const(over.Data()).StationColumn(field);
        ASSERT_TRUE(a != nullptr && b != nullptr) << field;
        ASSERT_EQ(a->Count(), b->Count());
        EXPECT_EQ(0, std::memcmp(a->Data(), b->Data(), a->Count() * sizeof(double))) << field;
    }

    test::RewriteCompoundFile(Path("a.tds"), Path("half.tds"),
                              [](const std::string& path, const std::string& bytes) {
                                  if (path != "DataSession/RawSamples/ProfileData/Values")
                                      return test::ElementEdit{};
                                  return test::ElementEdit::Replace(bytes.substr(0, 8));
                              });
    WorkSession empty{log.Channel()};
    empty.UseUnitSystem(1);  // as the program starts
    empty.System().Settings()->CreateNode("Standard")->SetItem("Marker", Variant(7));
    const std::string settings = empty.System().Settings()->Serialize();
    const std::string system = empty.System().System()->Serialize();
    log.errors.clear();
    EXPECT_FALSE(empty.OpenFileEx(Path("half.tds"), Collection::Create()));
    EXPECT_EQ(1u, log.errors.size());
    EXPECT_FALSE(empty.HoldsMeasurement());
    EXPECT_EQ(0, empty.Data().ProfileCount());
    EXPECT_EQ(0, empty.Data().StationCount());
    EXPECT_EQ(settings, empty.System().Settings()->Serialize());
    EXPECT_EQ(system, empty.System().System()->Serialize());
    EXPECT_TRUE(empty.Data().FindField("WaterDepth") != nullptr);
}

TEST_F(WorkSessionTest, CloseKeepsTheUserFieldSettingsForTheNextFile) {
    WriteFile("a.tds", 1.0);
    auto program = Collection::Create();
    ASSERT_TRUE(session.OpenFileEx(Path("a.tds"), program));
    session.Data().FindField("Speed")->Settings()->SetItem("PenWidth", Variant(std::uint8_t{6}));
    // Closing copies the field settings into the program's tree under Fields, Profiles, the field
    // name and Settings. The next open with the same tree puts them back on the new measurement's
    // field.
    EXPECT_TRUE(session.CloseFile(program));
    EXPECT_EQ(6, program->At("Fields")
                     ->At("Profiles")
                     ->At("Speed")
                     ->At("Settings")
                     ->Read<int>("PenWidth", 0));
    ASSERT_TRUE(session.OpenFileEx(Path("a.tds"), program));
    EXPECT_EQ(6, session.Data().FindField("Speed")->Settings()->Read<int>("PenWidth", 0));

    // An empty measurement leaves the program's field settings alone.
    auto untouched = Collection::Create();
    session.Reset();
    EXPECT_TRUE(session.CloseFile(untouched));
    EXPECT_FALSE(untouched->Has("Fields"));
}

TEST_F(WorkSessionTest, ResetEmptiesRebuildsTheVocabularyAndNotifies) {
    BuildSampleMeasurement(session, {.stations = 1, .profilesPerStation = 2, .cells = 2});
    std::vector<int> codes;
    // The listener is added after the sample is built, so the list holds only what Reset sends.
    // The comparison at the end allows exactly one event.
    session.Data().Events().Advise([&codes](int code, std::int32_t, std::int32_t) {
        codes.push_back(code);
        return 0;
    });
    session.Reset();
    EXPECT_EQ(0, session.Data().ProfileCount());
    EXPECT_NE(nullptr, session.Data().FindField("BtDepth"));  // bottom tracking is on
    EXPECT_NE(nullptr, session.Data().FindField("Velocity"));
    EXPECT_EQ(3, session.Data().CellFields().Find("Velocity")->NumColumns());
    EXPECT_EQ(std::vector<int>{kEventDataSet}, codes);
}

// Answers each call from a public field that the test sets beforehand. TakeRecords notes the limit
// it was given and leaves pending as it is, so a repeated call would deliver the same count again.
class ScriptedLink : public IWorkSessionLink {
  public:
    bool setupOk = true, startOk = true, stopOk = true, collecting = false;
    int pending = 0;
    int asked = 0;
    std::string error = "No answer from the instrument";
    bool WriteSetup() override { return setupOk; }
    bool StartCollection() override { return startOk; }
    bool StopCollection() override { return stopOk; }
    bool IsCollecting() const override { return collecting; }
    std::string LastError() const override { return error; }
    int TakeRecords(int maximum) override {
        asked = maximum;
        return std::min(pending, maximum);
    }
};

TEST_F(WorkSessionTest, RealtimeRecordsAndCollectionGoThroughTheLink) {
    // The start value -1 shows that the count is written even when no link is set: the call
    // succeeds and reports 0 records.
    int count = -1;
    EXPECT_TRUE(session.ReadRealtimeData(count));
    EXPECT_EQ(0, count);

    ScriptedLink link;
    session.SetLink(&link);
    EXPECT_TRUE(session.ReadRealtimeData(count));
    EXPECT_EQ(0, count);
    link.pending = 5;
    EXPECT_TRUE(session.ReadRealtimeData(count));
    EXPECT_EQ(5, count);
    EXPECT_EQ(999999, link.asked);

    EXPECT_TRUE(session.StartDataCollection());
    // The link has an error text from the start, so an empty status shows that a successful start
    // does not pick it up.
    EXPECT_EQ("", session.StatusText());
    // Only the setup step is made to fail while startOk stays true, so the false result comes from
    // the setup.
    link.setupOk = false;
    EXPECT_FALSE(session.StartDataCollection());
    EXPECT_EQ("No answer from the instrument", session.StatusText());

    EXPECT_TRUE(session.StopDataCollection());  // not collecting
    link.collecting = true;
    link.stopOk = false;
    link.error = "Instrument did not stop";
    EXPECT_FALSE(session.StopDataCollection());
    EXPECT_EQ("Instrument did not stop", session.StatusText());
    EXPECT_EQ(0, cursor);
}

}  // namespace
}  // namespace tarvik
