// The workflow panels' stages against the simulated instrument in this process: what each stage
// shows and what Enter, Escape and STOP do, a whole short measurement with the file it writes, and
// the line's faults (a port that does not open, a cable pulled during a station, noise).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

#include "components/text_format.h"
#include "support/in_memory_workflow_fixture.h"

namespace tarvik {
namespace {

using InMemoryWorkflow = test::InMemoryWorkflowTest;

// What the station panel shows at a stage.
struct StationPanelState {
    // The expectations below are positional lists, so adding or moving a field here shifts the
    // flags in each of them.
    std::string enter, escape;
    bool buttons = false, stop = false, endSection = false, inputs = false;
    bool previous = false, next = false, results = false;
    std::string title;
};

void ExpectPanel(const StationPanelView& v, const StationPanelState& e, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(v.enterText, e.enter);
    EXPECT_EQ(v.escapeText, e.escape);
    EXPECT_EQ(v.enterVisible, e.buttons);
    EXPECT_EQ(v.escapeVisible, e.buttons);
    EXPECT_EQ(v.stopVisible, e.stop);
    EXPECT_EQ(v.endSectionVisible, e.endSection);
    EXPECT_EQ(v.inputsEnabled, e.inputs);
    EXPECT_EQ(v.previousEnabled, e.previous);
    EXPECT_EQ(v.nextEnabled, e.next);
    EXPECT_EQ(v.resultsVisible, e.results);
    EXPECT_EQ(v.titleLine, e.title);
    EXPECT_FALSE(v.deleteVisible);  // only when reviewing a file
}

int Profiles(const StationEntry& s) {
    // Both ends are included, so profiles 4 to 5 count as 2. The sentinel is tested first because
    // a station without profiles has no range to subtract.
    return s.startProfile == kNoProfile ? 0 : s.endProfile - s.startProfile + 1;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(InMemoryWorkflow, AShortMeasurementThroughThePanelsWritesItsFile) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string file = Recording();
    InformationPanelModel& info = app_.Information();
    StationPanelModel& panel = app_.StationPanel();

    info.Fill();
    EXPECT_TRUE(info.View().buttonsVisible);
    EXPECT_EQ(info.View().leftText, "START TRANSECT (Enter)");
    EXPECT_EQ(info.View().rightText, "GO BACK (Escape)");
    EXPECT_FALSE(info.View().qualityEnabled);
    info.Values().siteName = "In-memory Creek";
    app_.ResultsEnter();
    ASSERT_EQ(Stage(), 1);

    panel.Fill();
    ExpectPanel(panel.View(),
                {"NEXT LOCATION (Enter)", "GO BACK (Escape)", true, false, false, true, false,
                 false, false, "Location: Start Edge"},
                "start edge input");
    EnterAt(0.0);
    ASSERT_EQ(Stage(), 2);
    EXPECT_EQ(Stations(), 1);

    const std::vector<double> verticals{4.0, 8.0, 12.0};
    for (std::size_t i = 0; i < verticals.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        panel.Fill();
        ExpectPanel(panel.View(),
                    {"COLLECT DATA (Enter)", "GO BACK (Escape)", true, false, false, true, true,
                     false, false, "Location: #" + n + " of " + n},
                    "new station input");
        instrument_.Move(verticals[i]);
        EnterAt(verticals[i]);
        ASSERT_EQ(Stage(), 5);
        panel.Fill();
        ExpectPanel(
            panel.View(),
            {"", "", false, true, false, false, false, false, true, "Location: #" + n + " of " + n},
            "collecting");
        ASSERT_NO_FATAL_FAILURE(Collect());
        ASSERT_EQ(Stage(), 3);
        panel.Fill();
        ExpectPanel(panel.View(),
                    {"ACCEPT (Enter)", "REPEAT (Escape)", true, false, true, true, true, false,
                     true, "Location: #" + n + " of " + n},
                    "station results");
        EXPECT_FALSE(panel.View().meanSpeed.empty());
        // Showing the results changes nothing: the accept processes only the station's rows.
        const std::uint64_t revision = app_.Data().Revision();
        panel.Fill();
        panel.Show();
        EXPECT_EQ(app_.Data().Revision(), revision);
        if (i + 1 < verticals.size()) {
            Enter();  // accept
            ASSERT_EQ(Stage(), 2);
            EXPECT_TRUE(std::filesystem::exists(file));
        }
    }

    panel.EndSection();
    ASSERT_EQ(Stage(), 4);
    panel.Fill();
    ExpectPanel(panel.View(),
                {"END TRANSECT (Enter)", "GO BACK (Escape)", true, false, false, true, true, false,
                 false, "Location: End Edge"},
                "end edge input");
    EnterAt(16.0);  // End Measurement? answered Yes
    ASSERT_EQ(Stage(), 6);
    info.Fill();
    EXPECT_EQ(info.View().leftText, "FINISH (Enter)");
    EXPECT_TRUE(info.View().qualityEnabled);
    Enter();
    EXPECT_FALSE(app_.IsConnected());
    EXPECT_EQ(app_.Window().Page(), VisiblePage::Data);

    // Each vertical's collection started on the line, its setup written first.
    const std::string written = line_.Written();
    EXPECT_EQ(Count(written, "Start\r"), verticals.size());
    EXPECT_EQ(Count(written, "wrstruct USER 256\r"), verticals.size());

    // On disk: both edges and the verticals, each with the profiles asked for, at its depth.
    WorkSession reopened;
    ASSERT_TRUE(reopened.OpenFile(file));
    COrvProcessedData& data = reopened.Data();
    ASSERT_EQ(data.StationCount(), 5);
    const std::vector<double> locations{0.0, 4.0, 8.0, 12.0, 16.0};
    for (int s = 0; s < 5; ++s) {
        const StationEntry& e = data.Stations()[static_cast<std::size_t>(s)];
        EXPECT_EQ(e.location, locations[static_cast<std::size_t>(s)]);
        const bool edge = s == 0 || s == 4;
        EXPECT_EQ(Profiles(e), edge ? 1 : 2) << "station " << s;
        if (!edge) {
            const DoubleArray* depth = data.StationColumn("WaterDepth");
            ASSERT_NE(depth, nullptr);
            EXPECT_NEAR(depth->Value(static_cast<std::size_t>(s)), river_.Depth(e.location), 0.1)
                << "station " << s;
        }
    }
    EXPECT_EQ(reopened.System().SettingsAs<std::string>("SiteInformation", "SiteName", ""),
              "In-memory Creek");
}

// Enter, Escape and STOP from each stage: the stage that follows and the stations left.
class StageKeys;
struct KeyCase {
    const char* name;
    std::function<void(StageKeys&)> reach;
    MessageAnswer answer;  // to the question the key asks, if any
    std::function<void(StageKeys&)> key;
    int stage;
    // Edges count as stations: the start edge and one vertical make 2.
    int stations;
};

// googletest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class StageKeys : public test::InMemoryWorkflowTest, public ::testing::WithParamInterface<KeyCase> {
  public:
    // These wrappers are public because the table of cases takes their addresses outside the
    // class.
    void Enter() { InMemoryWorkflowTest::Enter(); }
    void Escape() { InMemoryWorkflowTest::Escape(); }
    void Stop() {
        app_.StationPanel().Fill();
        app_.StationPanel().Stop();
    }
    void StartEdge() { InMemoryWorkflowTest::StartEdge(); }
    // Hides the fixture's method of the same name in order to move the instrument as well, so that
    // the location entered and the place measured stay the same.
    void EnterAt(double x) {
        instrument_.Move(x);
        InMemoryWorkflowTest::EnterAt(x);
    }
    // Ends at the station's results, stage 3, with the start edge and this vertical stored.
    void StationAtFive() {
        StartEdge();
        instrument_.Move(5.0);
        Station(5.0);
    }
    // Stops short of collecting, so the station is still being taken at stage 5 when the key is
    // pressed.
    void Collecting() {
        StartEdge();
        EnterAt(5.0);
    }
    void EndEdge() {
        StationAtFive();
        app_.StationPanel().Fill();
        app_.StationPanel().EndSection();
    }
    // The question about ending the measurement belongs to the way here. It comes before the
    // case's own answer is queued, so that answer cannot serve for it.
    void FinalInformation() {
        EndEdge();
        EnterAt(10.0);
    }
    void EnterAtTen() { EnterAt(10.0); }
};

TEST_P(StageKeys, LeadToTheirStage) {
    const KeyCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(c.reach(*this));
    // Queued after reach, so that a question asked on the way cannot use up the answer meant for
    // the key.
    ui_.QueueAnswer(c.answer);
    c.key(*this);
    EXPECT_EQ(Stage(), c.stage);
    EXPECT_EQ(Stations(), c.stations);
}

using S = StageKeys;
constexpr MessageAnswer kYes = MessageAnswer::Yes;
constexpr MessageAnswer kNo = MessageAnswer::No;
// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores. Where a key has both a Yes and a No row, No leaves stage and stations as
// they were: 3 and 2 for a repeat, 5 and 2 for a stop, 4 and 2 for the end edge.
INSTANTIATE_TEST_SUITE_P(
    InMemory, StageKeys,
    ::testing::Values(
        KeyCase{"BackFromTheStartEdge", &S::Enter, kYes, &S::Escape, 0, 0},
        KeyCase{"BackFromANewStationRemovesTheStartEdge", &S::StartEdge, kYes, &S::Escape, 1, 0},
        KeyCase{"AcceptGoesToANewStation", &S::StationAtFive, kYes, &S::Enter, 2, 2},
        KeyCase{"RepeatYesDiscardsTheStation", &S::StationAtFive, kYes, &S::Escape, 2, 1},
        KeyCase{"RepeatNoKeepsTheStation", &S::StationAtFive, kNo, &S::Escape, 3, 2},
        KeyCase{"StopYesDiscardsThePartialStation", &S::Collecting, kYes, &S::Stop, 2, 1},
        KeyCase{"StopNoGoesOnCollecting", &S::Collecting, kNo, &S::Stop, 5, 2},
        KeyCase{"BackFromTheEndEdge", &S::EndEdge, kYes, &S::Escape, 3, 2},
        KeyCase{"EndMeasurementNoStaysAtTheEndEdge", &S::EndEdge, kNo, &S::EnterAtTen, 4, 2},
        KeyCase{"EndMeasurementYesAddsTheEndEdge", &S::EndEdge, kYes, &S::EnterAtTen, 6, 3},
        KeyCase{"BackFromTheFinalInformationRemovesTheEndEdge", &S::FinalInformation, kYes,
                &S::Escape, 4, 2}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

// --- the line's faults ---

TEST_F(InMemoryWorkflow, APortThatDoesNotOpenIsAConnectionError) {
    line_.RefuseOpen(true);
    EXPECT_FALSE(app_.ExecuteWithResult("Connect").result);
    EXPECT_FALSE(app_.IsConnected());
    EXPECT_EQ(LastMessage(), "Unable to open serial connection.");
    EXPECT_EQ(LastCaption(), "Error finding system");
    // Nothing written shows that the command gave up at the open and did not go on to talk to the
    // instrument.
    EXPECT_TRUE(line_.Written().empty());
}

TEST_F(InMemoryWorkflow, ALineOfGarbageFindsNoInstrument) {
    // Whatever the instrument sends is replaced by bytes of another length, so none of its text
    // gets through. The port does open here, which is why its closing is checked too.
    line_.SetNoise([](std::string_view out) { return std::string(out.size() + 7, '\xA5'); });
    EXPECT_FALSE(app_.ExecuteWithResult("Connect").result);
    EXPECT_FALSE(app_.IsConnected()) << "the port of a failed connection is closed";
    EXPECT_EQ(LastMessage(), "Unable to wake up system.");
    EXPECT_EQ(LastCaption(), "Error finding system");
}

// Garbage between the records, a false sync byte among it, costs no record.
TEST_F(InMemoryWorkflow, GarbageBetweenRecordsIsSkipped) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    // Atomic, so that the noise function may run on another thread than the checks.
    std::atomic<int> noisy{0};  // records that came with garbage before them
    line_.SetNoise([&noisy](std::string_view out) {
        // The cast matters where char is signed: the byte 0xA5 would be -91 there and would not
        // equal 165.
        const bool record = !out.empty() && static_cast<unsigned char>(out[0]) == 0xA5;
        noisy += record ? 1 : 0;
        // Three bytes, seven letters and two more bytes make the 12. The garbage ends in two sync
        // bytes right before the record's own, so the reader has to find the true start among
        // three in a row.
        return record ? std::string("\x01\xA5\x02garbage\xA5\xA5", 12) + std::string(out)
                      : std::string(out);
    });
    app_.System().SetProfilesPerBurst(3);
    instrument_.Move(6.0);
    ASSERT_NO_FATAL_FAILURE(Station(6.0));
    const StationEntry& s = app_.Data().Stations()[1];
    EXPECT_EQ(Profiles(s), 3);
    EXPECT_EQ(s.refusedRecords, 0);
    EXPECT_FALSE(app_.Communicator().LinkLost());
    // Shows that garbage did come before at least three records; on a clean line the test would
    // prove nothing.
    EXPECT_GE(noisy.load(), 3);
    // The noise function refers to the local counter, and the line outlives this test body, so the
    // function is taken out before the counter goes.
    line_.SetNoise({});
}

// One damaged byte in a checked reply costs one more exchange, not the measurement: each kind of
// checked reply spoiled the first time it comes (a structure, the model, the bottom-track answer,
// a structure write's READY, the start's OK) and the station is still collected.
TEST_F(InMemoryWorkflow, RepliesDamagedOnceAreAskedForAgain) {
    struct Spoil {
        std::string marker;  // where in the instrument's output it damages
        std::size_t at;      // the byte after the marker's start whose lowest bit is flipped
        bool done = false;
    };
    std::mutex lock;
    std::vector<Spoil> spoils = {{"STRUCT CONF 96\r\n", 30},
                                 {"model\r\nORV", 8},
                                 {"installed: YES", 12},
                                 {"READY\r\n", 1},
                                 {"Start\r\nOK", 7}};
    int damaged = 0;
    line_.SetNoise([&](std::string_view out) {
        std::string piece(out);
        std::lock_guard held(lock);
        for (Spoil& s : spoils) {
            const auto found = piece.find(s.marker);
            if (!s.done && found != std::string::npos) {
                s.done = true;
                piece[found + s.at] = static_cast<char>(piece[found + s.at] ^ 1);
                ++damaged;
            }
        }
        return piece;
    });
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    instrument_.Move(6.0);
    ASSERT_NO_FATAL_FAILURE(Station(6.0));
    line_.SetNoise({});
    EXPECT_EQ(damaged, 5);
    EXPECT_EQ(Profiles(app_.Data().Stations()[1]), 2);
    EXPECT_NE(app_.System().BottomTrackInstalled(), 0);
}

// A start whose answer never comes whole is reported on one printable line after the message,
// never as the binary records that arrived meanwhile.
TEST_F(InMemoryWorkflow, AStartThatFailsSaysWhyInPrintableText) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    line_.SetNoise([](std::string_view out) {
        std::string piece(out);
        if (const auto at = piece.find("Start\r\nOK\r\n"); at != std::string::npos)
            piece.replace(at + 7, 2, std::string("\x01\x9C\xA5", 3));
        return piece;
    });
    instrument_.Move(6.0);
    EnterAt(6.0);
    line_.SetNoise({});
    const std::string message = app_.WorkSession().StatusText();
    const std::string head = "Unable to start system.\nSystem Response: ";
    ASSERT_EQ(message.rfind(head, 0), 0u) << message;
    const std::string reason = message.substr(head.size());
    EXPECT_FALSE(reason.empty());
    EXPECT_LE(reason.size(), 80u);
    EXPECT_TRUE(std::all_of(reason.begin(), reason.end(), [](char c) {
        return c >= 0x20 && c < 0x7F;
    })) << reason;
}

// A record damaged on the line so that the instrument's additive checksum still holds (one bit
// up in a velocity, one down in an amplitude, as two flipped bits can fall): the check names
// the profile with its station, and the reviewer leaves it out from the finding; the choice is
// stored with the measurement.
TEST_F(InMemoryWorkflow, ARecordDamagedPastTheChecksumIsNamedAndLeftOut) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    const std::size_t size = app_.Data().RecordSize();
    const std::size_t cells =
        static_cast<std::size_t>(app_.System().NumberOfBeams() * app_.System().NumberOfCells());
    ASSERT_GT(size, 2 + 4 * cells);
    const std::size_t velocity = size - 2 - 4 * cells;  // beam 1, cell 1, low byte first
    const std::size_t amplitude = size - 2 - cells;
    std::atomic<int> records{0};
    std::atomic<bool> damaged{false};
    line_.SetNoise([&](std::string_view out) {
        std::string piece(out);
        if (piece.size() < size || static_cast<unsigned char>(piece[0]) != 0xA5 || ++records != 3)
            return piece;
        // Cell 2 of beam 1 moves by 32 × 256 mm/s; its amplitude byte gives the 32 back.
        auto& high = reinterpret_cast<unsigned char&>(piece[velocity + 3]);
        auto& amp = reinterpret_cast<unsigned char&>(piece[amplitude + 1]);
        const int step = amp >= 0x20 ? 0x20 : -0x20;
        high = static_cast<unsigned char>(high + step);
        amp = static_cast<unsigned char>(amp - step);
        damaged = true;
        return piece;
    });
    app_.System().SetProfilesPerBurst(5);
    instrument_.Move(6.0);
    ASSERT_NO_FATAL_FAILURE(Station(6.0));
    line_.SetNoise({});
    ASSERT_TRUE(damaged.load());
    const StationEntry station = app_.Data().Stations()[1];
    ASSERT_EQ(Profiles(station), 5) << "the damaged record passed the checksum";
    app_.StationPanel().EndSection();  // accepts the station
    ASSERT_EQ(Stage(), 4);
    EnterAt(12.0);  // the end edge; End Measurement? answered Yes
    ASSERT_EQ(Stage(), 6);
    Enter();  // Finish
    ASSERT_FALSE(app_.IsConnected());
    const std::string file = app_.WorkSession().SaveFileName();
    ASSERT_FALSE(file.empty());

    InformationPanelModel& info = app_.Information();
    info.Fill();
    const auto& rows = info.View().findings;
    const auto named = std::find_if(rows.begin(), rows.end(),
                                    [](const auto& f) { return f.profile >= 0 && !f.leftOut; });
    ASSERT_NE(named, rows.end());
    const int profile = named->profile;
    EXPECT_EQ(profile, station.startProfile + 2);
    EXPECT_NE(named->message.find(Format("profile %d lies far outside", profile + 1)),
              std::string::npos)
        << named->message;
    const DoubleArray* q = app_.Data().StationColumn("DischargeTotal");
    const double before = q->Value(1);

    info.SelectFinding(static_cast<int>(named - rows.begin()));
    EXPECT_TRUE(info.View().profileActionEnabled);
    EXPECT_EQ(info.View().profileActionText, "Leave Profile Out");
    ASSERT_TRUE(info.ToggleChosenProfile());
    const double after = app_.Data().StationColumn("DischargeTotal")->Value(1);
    EXPECT_GT(std::abs(after - before), 0.01 * std::abs(before));
    EXPECT_TRUE(app_.Data().Changed());
    // The list now says the profile is left out, and the same row offers to put it back.
    ASSERT_GE(info.View().chosenRow, 0);
    const InformationFinding& chosen =
        info.View().findings[static_cast<std::size_t>(info.View().chosenRow)];
    EXPECT_TRUE(chosen.leftOut);
    EXPECT_EQ(chosen.profile, profile);
    EXPECT_EQ(info.View().profileActionText, "Put Profile Back");
    EXPECT_TRUE(std::none_of(info.View().findings.begin(), info.View().findings.end(),
                             [](const auto& f) { return f.profile >= 0 && !f.leftOut; }));

    ASSERT_TRUE(app_.ExecuteWithResult("SaveFile").result);
    WorkSession reopened;
    ASSERT_TRUE(reopened.OpenFile(file));
    EXPECT_EQ(reopened.Data().LeftOutProfiles(), std::vector<int>{profile});
    EXPECT_EQ(reopened.Data().StationColumn("DischargeTotal")->Value(1), after);
}

// A cable pulled during a station: the samples that arrived stay with it, the operator is told,
// and accepting saves them.
TEST_F(InMemoryWorkflow, AnUnpluggedLineKeepsTheSamplesThatArrived) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    // Five profiles are asked for and the line goes after two records, so the loss falls inside
    // the station.
    app_.System().SetProfilesPerBurst(5);
    line_.UnplugAfterRecords(2);
    instrument_.Move(6.0);
    EnterAt(6.0);
    ASSERT_EQ(Stage(), 5);
    // Collecting must come to an end although the remaining three profiles do not arrive.
    ASSERT_NO_FATAL_FAILURE(Collect());
    EXPECT_EQ(Stage(), 3);
    EXPECT_TRUE(app_.Communicator().LinkLost());
    EXPECT_EQ(LastCaption(), "Link lost");
    EXPECT_EQ(LastMessage().rfind("The link to the instrument was lost (", 0), 0u) << LastMessage();
    ASSERT_EQ(Stations(), 2);
    EXPECT_EQ(Profiles(app_.Data().Stations()[1]), 2);

    const std::string file = Recording();
    Enter();  // accept what arrived
    EXPECT_EQ(Stage(), 2);
    WorkSession reopened;
    ASSERT_TRUE(reopened.OpenFile(file));
    // The start edge and the cut-off station are both on disk, the latter with its 2 profiles and
    // not the 5 asked for.
    ASSERT_EQ(reopened.Data().StationCount(), 2);
    EXPECT_EQ(Profiles(reopened.Data().Stations()[1]), 2);
}

}  // namespace
}  // namespace tarvik
