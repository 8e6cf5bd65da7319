// The communicator against the simulator on a real pseudo-terminal.
#include "instrument/orv_communicator.h"

#include <gtest/gtest.h>

#include <chrono>

#include "instrument/orv_system.h"
#include "instrument/orv_system_converter.h"
#include "instrument/recording_status_indicator.h"
#include "processing/orv_processed_data.h"
#include "sim/instrument.h"
#include "sim/instrument_port.h"
#include "sim/river_file.h"
#include "support/sim_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

using namespace std::chrono_literals;
using test::SimProcess;
using test::WaitUntil;
using Bytes = std::vector<std::uint8_t>;

// A communicator wired to its data document, instrument system and converter, as the work
// session wires them, its port settings naming the device.
struct Station {
    // Declared before the converter, which is built on it and must not outlive it.
    COrvSystem system;
    COrvSystemConverter converter{system};
    COrvProcessedData data;
    COrvCommunicator comm;
    std::shared_ptr<RecordingStatusIndicator> indicator =
        std::make_shared<RecordingStatusIndicator>();
    CollectionPtr settings = Collection::Create();

    explicit Station(const std::string& device) {
        data.SetInstrumentTrees(system.System(), system.Settings());
        // The sink and the indicator are attached before Connect, which fills the system and
        // reports its progress through them.
        comm.SetSampleSink(&data, &system, &converter);
        comm.SetStatusIndicator(indicator);
        const auto dialog = settings->Node("ConnectSerialDialog");
        dialog->SetItem("Port", Variant(device));
        dialog->SetItem("BaudRate", Variant(std::int32_t{9600}));
    }
    bool Connect() { return comm.Connect(nullptr, settings); }
};

// Returns the simulator's log of sent records as one run of bytes; length must not be zero. EXPECT
// is used because a fatal ASSERT can only stand in a function that returns void, so a log that is
// no whole number of records fails here but is still returned.
Bytes SentLog(const std::string& name, std::size_t length) {
    const std::string all = test::ReadFileBytes(test::TestPath(name));
    Bytes bytes(all.begin(), all.end());
    EXPECT_EQ(bytes.size() % length, 0u);
    return bytes;
}

TEST(OrvCommunicator, ConnectsByModelText) {
    struct Case {
        std::string model;
        bool ok;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"ORV", true, ""},
        {"VLM", true, ""},
        {"pcorv", true, ""},
        {"ADV", false,
         "ADV found on this port.\nThis instrument is not supported by this program."},
        {"", false, "Unable to locate ORV"},
    };
    // Every case gets its own simulator and station, so nothing read in one connection can answer
    // for the next. An empty model starts an instrument that reports no model text.
    for (const Case& c : cases) {
        SimProcess sim({c.model.empty() ? "--no-model" : "--model=" + c.model});
        ASSERT_TRUE(sim.Started());
        Station s(sim.Device());
        EXPECT_EQ(s.Connect(), c.ok) << c.model;
        EXPECT_EQ(s.comm.LastError(), c.message) << c.model;
        EXPECT_FALSE(s.indicator->Visible()) << c.model;
        // The model text is stored only after a successful connection; an instrument that was
        // refused leaves the type empty.
        EXPECT_EQ(s.system.InstrumentType(), c.ok ? c.model : "") << c.model;
    }
}

TEST(OrvCommunicator, ReadsTheConfigurationAndStoresTheLimits) {
    SimProcess sim({"--cells=12", "--beams=3", "--frequency=2", "--serial=XY42", "--firmware=91"});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    EXPECT_EQ(s.indicator->Texts(),
              (std::vector<std::string>{"Connecting...", "Reading ORV configuration..."}));
    EXPECT_EQ(s.system.NumberOfCells(), 12);
    EXPECT_EQ(s.system.NumberOfBeams(), 3);
    EXPECT_EQ(s.system.SerialNumber(), "XY42");
    EXPECT_EQ(s.system.SoftwareVersion(), 91);
    // 750 kHz: the simulator answers 0.10 to 8.00 m and 1 to 100 cells.
    EXPECT_DOUBLE_EQ(s.system.MinCellSizeInCm(), 10.0);
    EXPECT_DOUBLE_EQ(s.system.MaxCellSizeInCm(), 800.0);
    EXPECT_EQ(s.system.MaxNumberOfCells(), 100);
    EXPECT_EQ(s.system.BottomTrackInstalled(), 1);
    // The fallback -1 is a value these checks never expect, so a key that was not stored fails.
    EXPECT_EQ(s.system.SystemAs<int>("Oper", "MinBlankLengthInCm", -1), 20);
    EXPECT_EQ(s.system.SystemAs<int>("Setup", "OutputFormat", -1), 0);
    EXPECT_EQ(s.system.SystemAs<int>("Setup", "RecorderEnabled", -1), 0);
    EXPECT_EQ(s.comm.LastUser()[18], 12);  // NumberOfCells, low byte
}

TEST(OrvCommunicator, CellLimitRepliesOfTheWrongShapeFail) {
    // A cell size reply must split into exactly nine tokens with the words spelled as expected:
    // Cell, Size, out, of, range:, 0.02, to, 4.00, m. One token more or less fails, so a reply
    // that was cut short cannot pass for a limit.
    const std::vector<std::vector<std::string>> faults = {
        {"--cs-reply=Cell Size out of range: 0.02 to 4.00"},        // 8 tokens
        {"--cs-reply=Cell Size out of range: 0.02 to 4.00 m now"},  // 10 tokens
        {"--cs-reply=Cell size out of range: 0.02 to 4.00 m"},      // "size" in lower case
        {"--nc-reply=Number of cells out of range: 1 to"},          // 8 tokens
    };
    for (const auto& args : faults) {
        SimProcess sim(args);
        ASSERT_TRUE(sim.Started());
        Station s(sim.Device());
        EXPECT_FALSE(s.Connect()) << args[0];
        EXPECT_EQ(s.comm.LastError(), "Unable to get cell limits.") << args[0];
    }
    // Runs of blanks count as one separator.
    SimProcess sim({"--cs-reply=Cell  Size out of   range: 0.05 to 3.50 m"});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    EXPECT_DOUBLE_EQ(s.system.MinCellSizeInCm(), 5.0);
    EXPECT_DOUBLE_EQ(s.system.MaxCellSizeInCm(), 350.0);
}

TEST(OrvCommunicator, ASetupNotReadWholeIsNeverWritten) {
    SimProcess sim({"--cs-reply=Cell Size out of range: 0.02 to 4.00"});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    // The connection fails at the cell limits but the link stays open, so the test can still read
    // the instrument's structures directly and see what it holds.
    ASSERT_FALSE(s.Connect());
    ASSERT_EQ(s.comm.LastError(), "Unable to get cell limits.");
    Bytes held(256);
    ASSERT_TRUE(s.comm.Link()->ReadStructure("USER", held, 3000));

    EXPECT_FALSE(s.comm.WriteSetup(nullptr));
    EXPECT_EQ(s.comm.LastError(),
              "The instrument's configuration was not read whole: connect "
              "again before writing a setup.");
    Bytes after(256);
    ASSERT_TRUE(s.comm.Link()->ReadStructure("USER", after, 3000));
    EXPECT_EQ(after, held);
    // Two reads of an all-zero structure would also compare equal; a cell count other than zero
    // rules that out.
    EXPECT_NE(after[18], 0) << "the instrument keeps its cells";
}

TEST(OrvCommunicator, PulseCoherentModeUsesTheTableAndRefusesLisst) {
    {
        // A cell-size reply the query would refuse: the table is used instead.
        SimProcess sim({"--pulse-coherent", "--frequency=3", "--cs-reply=broken"});
        ASSERT_TRUE(sim.Started());
        Station s(sim.Device());
        // Connecting proves that the reply was not needed: in the normal mode this text would have
        // failed the token check.
        ASSERT_TRUE(s.Connect()) << s.comm.LastError();
        EXPECT_DOUBLE_EQ(s.system.MinCellSizeInCm(), 20.0);
        EXPECT_DOUBLE_EQ(s.system.MaxCellSizeInCm(), 1200.0);
        EXPECT_EQ(s.system.MaxNumberOfCells(), 100);
    }
    // The block above has ended, so the first simulator and its station are gone before this one
    // starts.
    SimProcess sim({"--pulse-coherent", "--lisst"});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    EXPECT_FALSE(s.Connect());
    EXPECT_EQ(s.comm.LastError(),
              "Integrated LISST sensors are not supported. Please use HelUtils for your "
              "deployment.");
}

TEST(OrvCommunicator, WriteSetupChangesTheInstrumentsStructures) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    s.system.SetNumberOfCells(17);
    s.system.SetCellSizeInCm(35);
    s.system.SetSystemValue("Oper", "PingDelayInMeters", Variant(std::int32_t{3}));
    ASSERT_TRUE(s.comm.WriteSetup(nullptr)) << s.comm.LastError();

    OrvConfRecord conf;
    Bytes oper, user;
    // The expected bytes come from the same converter, with the conf record first because the
    // other two are built from it. That alone would let a converter error pass on both sides, so
    // the offsets below check three fields by hand.
    s.converter.BuildConf(conf);
    s.converter.BuildOper(conf, oper);
    s.converter.BuildUser(conf, user);
    Bytes held_user(256), held_oper(64);
    ASSERT_TRUE(s.comm.Link()->ReadStructure("USER", held_user, 3000));
    ASSERT_TRUE(s.comm.Link()->ReadStructure("OPER", held_oper, 3000));
    EXPECT_EQ(held_user, user);
    EXPECT_EQ(held_oper, oper);
    EXPECT_EQ(held_user[18], 17);  // NumberOfCells at offset 18
    EXPECT_EQ(held_user[20], 35);  // CellSizeInCm at offset 20
    EXPECT_EQ(held_oper[26], 3);   // PingDelayInMeters at offset 26
}

// Collects until at least `count` records are framed, then holds the stream and waits until
// the communicator has every record the simulator sent.
void CollectAtLeast(SimProcess& sim, COrvCommunicator& comm, std::size_t count) {
    ASSERT_TRUE(WaitUntil([&] { return comm.WaitingRecords() >= count; }, 30s));
    // The sent count is read only after the pause, when it can no longer grow. Records may still
    // be on their way through the terminal then, so the second wait runs until the communicator
    // has caught up. A failed ASSERT returns from this helper only, not from the calling test.
    ASSERT_EQ(sim.Control("pause"), "OK");
    const long sent = sim.RecordsSent();
    ASSERT_TRUE(
        WaitUntil([&] { return comm.WaitingRecords() == static_cast<std::size_t>(sent); }, 10s))
        << comm.WaitingRecords() << " of " << sent;
}

TEST(OrvCommunicator, CollectsExactlyTheRecordsSentAndStops) {
    SimProcess sim({"--speed=50", "--sent-log=" + test::TestPath("sent.bin").string()});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    ASSERT_TRUE(s.comm.StartCollection(nullptr)) << s.comm.LastError();
    EXPECT_EQ(s.system.PlayStatus(), 1);
    // Line faults between records: a stray byte, a record with its checksum off by one, noise.
    ASSERT_TRUE(WaitUntil([&] { return s.comm.WaitingRecords() >= 1; }, 30s));
    // None of the three faults may cost a good record or add one: the framing has to find the next
    // record start after a stray byte, refuse the wrong checksum and step over the long noise.
    ASSERT_EQ(sim.Control("noise 1"), "OK noise=1");
    ASSERT_EQ(sim.Control("corrupt"), "OK");
    ASSERT_EQ(sim.Control("noise 700"), "OK noise=700");
    CollectAtLeast(sim, s.comm, 6);

    const std::size_t length = s.data.RecordSize();
    const Bytes sent = SentLog("sent.bin", length);
    // Copies the waiting records and leaves them queued, so TakeRecords can still hand the same
    // ones to the document at the end.
    const auto framed = s.comm.CopyWaitingRecords();
    // Equal sizes show that the corrupted record is neither framed nor in the log; the loop then
    // compares the order and content of the rest.
    ASSERT_EQ(framed.size() * length, sent.size());
    for (std::size_t i = 0; i < framed.size(); ++i) {
        EXPECT_TRUE(std::equal(framed[i].begin(), framed[i].end(), sent.begin() + i * length))
            << "record " << i;
    }
    ASSERT_TRUE(s.comm.StopCollection()) << s.comm.LastError();
    EXPECT_EQ(s.system.PlayStatus(), 0);
    EXPECT_FALSE(s.comm.Collecting());
    // The data document accepts every one of them as a sample.
    const int n = s.comm.TakeRecords(999999);
    EXPECT_EQ(static_cast<std::size_t>(n), framed.size());
    EXPECT_EQ(s.data.ProfileCount(), n);
    EXPECT_EQ(s.comm.WaitingRecords(), 0u);
}

// A setup edited in a copy of the trees and copied back is the layout the records are read
// with: the instrument sends 15 cells and every record is taken as a 15-cell sample.
TEST(OrvCommunicator, ACopiedBackSetupIsTheLayoutCollectionReads) {
    SimProcess sim({"--speed=50", "--cells=10"});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    ASSERT_EQ(s.system.NumberOfCells(), 10);
    COrvSystem copy;
    copy.CopyFrom(s.system);
    copy.SetNumberOfCells(15);
    s.system.CopyFrom(copy);
    ASSERT_TRUE(s.comm.WriteSetup(nullptr)) << s.comm.LastError();
    ASSERT_TRUE(s.comm.StartCollection(nullptr)) << s.comm.LastError();
    EXPECT_EQ(s.data.Configuration().cells, 15);
    CollectAtLeast(sim, s.comm, 3);
    ASSERT_TRUE(s.comm.StopCollection()) << s.comm.LastError();
    const auto waiting = static_cast<int>(s.comm.WaitingRecords());
    EXPECT_EQ(s.comm.TakeRecords(999999), waiting);
    EXPECT_EQ(s.data.ProfileCount(), waiting);
}

TEST(OrvCommunicator, ARecordDamagedBehindAGoodChecksumIsRefusedAndCounted) {
    SimProcess sim({"--speed=50"});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    // A station is opened first, because refused records are counted per station.
    s.data.StartStation();
    ASSERT_TRUE(s.comm.StartCollection(nullptr)) << s.comm.LastError();
    ASSERT_TRUE(WaitUntil([&] { return s.comm.WaitingRecords() >= 1; }, 30s));
    // The forged record has damaged content under a matching checksum. The framing cannot tell, so
    // it waits with the others, one more than the simulator counts as sent; only the document
    // refuses it.
    ASSERT_EQ(sim.Control("forge"), "OK");
    ASSERT_TRUE(WaitUntil([&] { return s.comm.WaitingRecords() >= 4; }, 30s));
    ASSERT_EQ(sim.Control("pause"), "OK");
    const long sent = sim.RecordsSent();  // the forged record is not among them
    ASSERT_TRUE(WaitUntil(
        [&] { return s.comm.WaitingRecords() == static_cast<std::size_t>(sent) + 1; }, 10s));
    ASSERT_TRUE(s.comm.StopCollection()) << s.comm.LastError();

    // TakeRecords counts what it hands over, not what the document accepts.
    EXPECT_EQ(s.comm.TakeRecords(999999), sent + 1);
    EXPECT_EQ(s.data.ProfileCount(), sent) << "every record but the forged one";
    ASSERT_EQ(s.data.StationCount(), 1);
    EXPECT_EQ(s.data.Stations()[0].refusedRecords, 1);
}

TEST(OrvCommunicator, TakeRecordsHandsOverAtMostTheCountAndDiscardsTheRest) {
    SimProcess sim({"--speed=50"});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    ASSERT_TRUE(s.comm.StartCollection(nullptr)) << s.comm.LastError();
    CollectAtLeast(sim, s.comm, 5);
    EXPECT_GE(s.comm.WaitingRecords(), 5u);
    // The stream is paused, so no record can arrive between these lines. Of five or more waiting,
    // two go to the document and the rest are thrown away, which leaves nothing for the second
    // call.
    EXPECT_EQ(s.comm.TakeRecords(2), 2);
    EXPECT_EQ(s.data.ProfileCount(), 2);
    EXPECT_EQ(s.comm.WaitingRecords(), 0u);
    EXPECT_EQ(s.comm.TakeRecords(2), 0);
    EXPECT_TRUE(s.comm.StopCollection()) << s.comm.LastError();
}

TEST(OrvCommunicator, StopWithoutAThreadSucceedsAtOnce) {
    COrvCommunicator comm;
    // Nothing was connected or started, so there is no worker to end and no instrument to wake;
    // stopping in this state is not an error.
    EXPECT_TRUE(comm.StopCollection());
    EXPECT_EQ(comm.LastError(), "");
    EXPECT_EQ(comm.TakeRecords(10), 0);
}

TEST(OrvCommunicator, AHangUpDuringCollectionEndsTheWorkerAndIsReported) {
    SimProcess sim({"--speed=50"});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    ASSERT_TRUE(s.comm.StartCollection(nullptr)) << s.comm.LastError();
    ASSERT_TRUE(WaitUntil([&] { return s.comm.WaitingRecords() >= 1; }, 30s));
    EXPECT_EQ(sim.Control("hangup"), "OK");
    EXPECT_TRUE(sim.WaitExit(10s));
    // The worker notices the lost line by itself. Stopping then fails because the instrument can
    // no longer be woken, but the worker has ended and the records already framed can still be
    // taken.
    EXPECT_TRUE(WaitUntil([&] { return s.comm.LinkLost(); }, 10s));
    EXPECT_FALSE(s.comm.StopCollection());
    EXPECT_EQ(s.comm.LastError(), "Unable to wake up system.");
    EXPECT_FALSE(s.comm.Collecting());
    EXPECT_GE(s.comm.TakeRecords(999999), 1);  // what arrived before the hang-up is kept
}

TEST(OrvCommunicator, AnInstrumentThatStopsAnsweringCannotBeStarted) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    // An instrument that is silent for longer than the wake-up's attempts.
    ASSERT_EQ(sim.Control("stall 6"), "OK stall=6.000");
    EXPECT_FALSE(s.comm.StartCollection(nullptr));
    EXPECT_EQ(s.comm.LastError(), "Unable to wake up system.");
    // A failed start must leave no worker behind.
    EXPECT_FALSE(s.comm.Collecting());
}

TEST(OrvCommunicator, ACancelledWakeUpFailsWithoutAMessage) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    ASSERT_EQ(sim.Control("stall 5"), "OK stall=5.000");
    // Connect may already have used up polls, so the limit is counted from the present number.
    s.indicator->CancelAfterPolls(s.indicator->Polls() + 1);  // the poll after a failed wake
    EXPECT_FALSE(s.comm.StartCollection(nullptr));
    // The empty text is what separates a cancel from a wake-up that failed by itself, which leaves
    // a message.
    EXPECT_EQ(s.comm.LastError(), "");
    EXPECT_FALSE(s.indicator->Visible());
}

TEST(OrvCommunicator, EveryWaitOnASilentInstrumentPollsTheIndicator) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    ASSERT_EQ(sim.Control("silent on"), "OK silent=on");
    Station s(sim.Device());
    EXPECT_FALSE(s.Connect());
    EXPECT_EQ(s.comm.LastError(), "Unable to wake up system.");
    // Four one-second wake-up waits, each asking about every 50 ms: far more than the few polls
    // between the steps.
    EXPECT_GE(s.indicator->Polls(), 20);
    EXPECT_FALSE(s.indicator->Visible());
}

TEST(OrvCommunicator, ACancelEndsTheWaitAtOnceWithNoMessageAndTheNextConnectWorks) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    ASSERT_EQ(sim.Control("silent on"), "OK silent=on");
    Station s(sim.Device());
    s.indicator->CancelAfterPolls(3);  // inside the first wake-up wait
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.Connect());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(s.comm.LastError(), "");
    EXPECT_FALSE(s.indicator->Visible());
    // Left to time out, the wake-up alone would have taken its four one-second waits.
    EXPECT_LT(took, 3500ms);
    std::printf("cancelled connect ended after %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

    ASSERT_EQ(sim.Control("silent off"), "OK silent=off");
    s.indicator->CancelAfterPolls(-1);
    EXPECT_TRUE(s.Connect()) << s.comm.LastError();
    EXPECT_EQ(s.system.InstrumentType(), "ORV");
}

TEST(OrvCommunicator, AStopWhoseWakeUpIsCancelledEndsAtOnceAndTheNextStartWorks) {
    SimProcess sim({"--speed", "20"});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    ASSERT_TRUE(s.comm.StartCollection(nullptr)) << s.comm.LastError();
    ASSERT_TRUE(WaitUntil([&] { return s.comm.WaitingRecords() >= 1; }, 30s));
    // Streaming on and deaf to the break that would end it.
    ASSERT_EQ(sim.Control("silent on"), "OK silent=on");
    s.indicator->CancelAfterPolls(s.indicator->Polls() + 3);
    auto* owner = reinterpret_cast<OwnerWindow*>(&s);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.comm.StopCollection(owner));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3500ms);  // the wake-up alone takes 4 s
    EXPECT_EQ(s.comm.LastError(), "");
    EXPECT_EQ(s.indicator->Owner(), owner);
    EXPECT_FALSE(s.indicator->Visible());
    EXPECT_FALSE(s.comm.Collecting());

    ASSERT_EQ(sim.Control("silent off"), "OK silent=off");
    s.indicator->CancelAfterPolls(-1);
    s.comm.TakeRecords(999999);
    EXPECT_TRUE(s.comm.StartCollection(nullptr)) << s.comm.LastError();
    EXPECT_TRUE(s.comm.StopCollection(owner)) << s.comm.LastError();
}

// The operator cancels while the Start waits for its answer, which the simulator holds back
// (it took the Start and streams): the start ends with no message, and the break sent after it
// ends the stream, so the clock lines that follow meet the prompt.
TEST(OrvCommunicator, ACancelledStartEndsTheStreamTheInstrumentBegan) {
    // Holds the instrument's answers from the moment the start is sent.
    class StallAtStart : public RecordingStatusIndicator {
      public:
        explicit StallAtStart(SimProcess& sim) : sim_(sim) {}
        void SetText(const std::string& text) override {
            RecordingStatusIndicator::SetText(text);
            if (text == "Starting ORV...")
                stalled_ = sim_.Control("stall 2") == "OK stall=2.000";
        }
        bool stalled_ = false;

      private:
        SimProcess& sim_;
    };
    SimProcess sim({"--speed", "50"});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    const auto indicator = std::make_shared<StallAtStart>(sim);
    indicator->CancelAtText("Starting ORV...");
    s.comm.SetStatusIndicator(indicator);

    EXPECT_FALSE(s.comm.StartCollection(nullptr));
    ASSERT_TRUE(indicator->stalled_);
    EXPECT_EQ(s.comm.LastError(), "");
    EXPECT_FALSE(s.comm.Collecting());
    EXPECT_FALSE(indicator->Visible());
    EXPECT_EQ(indicator->Texts().back(), "Stopping ORV...");
    EXPECT_TRUE(
        WaitUntil([&] { return sim.Control("status").rfind("OK state=command", 0) == 0; }, 10s))
        << sim.Control("status");

    ASSERT_TRUE(s.comm.Link()->SendLines("Date 2030/01/02\rTime 03:04:05"));
    EXPECT_EQ(sim.Control("clock").rfind("OK clock=2030/01/02 03:04", 0), 0u);
    EXPECT_EQ(sim.Control("status").rfind("OK state=command records=0", 0), 0u);
}

// The operator cancels a setup write while the instrument, which heard the structure command,
// holds its READY back: the instrument waits for the block, and the next command must still
// work at the first attempt rather than feed its wake-up to that block.
TEST(OrvCommunicator, ACancelledSetupWriteIsFollowedByAWorkingCommand) {
    class StallAtWrite : public RecordingStatusIndicator {
      public:
        explicit StallAtWrite(SimProcess& sim) : sim_(sim) {}
        void SetText(const std::string& text) override {
            RecordingStatusIndicator::SetText(text);
            if (text == "Writing Setup...")
                stalled_ = sim_.Control("stall 1") == "OK stall=1.000";
        }
        bool stalled_ = false;

      private:
        SimProcess& sim_;
    };
    SimProcess sim({"--speed", "50"});
    ASSERT_TRUE(sim.Started());
    Station s(sim.Device());
    ASSERT_TRUE(s.Connect()) << s.comm.LastError();
    auto* owner = reinterpret_cast<OwnerWindow*>(&s);
    const auto stalling = std::make_shared<StallAtWrite>(sim);
    stalling->CancelAtText("Writing Setup...");
    s.comm.SetStatusIndicator(stalling);
    s.system.SetNumberOfCells(17);
    EXPECT_FALSE(s.comm.WriteSetup(owner));
    ASSERT_TRUE(stalling->stalled_);
    EXPECT_EQ(s.comm.LastError(), "");

    s.comm.SetStatusIndicator(s.indicator);
    s.system.SetNumberOfCells(19);
    ASSERT_TRUE(s.comm.WriteSetup(owner)) << s.comm.LastError();
    Bytes held_user(256);
    ASSERT_TRUE(s.comm.Link()->ReadStructure("USER", held_user, 3000));
    EXPECT_EQ(held_user[18], 19);  // NumberOfCells at offset 18
}

// The instrument in this process, with the answers of one kind lost on the line.
struct DeafLine {
    explicit DeafLine(std::string lost) : lost_(std::move(lost)) {
        line.SetNoise([this](std::string_view out) {
            return out.find(lost_) != std::string_view::npos ? std::string() : std::string(out);
        });
        station.comm.SetPortFactory(line.Factory());
    }
    std::string lost_;
    sim::RiverModel river{sim::DemoRiver()};
    sim::Instrument instrument{sim::InstrumentOptions{}, river, 1, sim::Behaviour{}};
    sim::InstrumentLine line{instrument};
    Station station{"/dev/in-memory"};
};

TEST(OrvCommunicator, AStepCancelledWhileItsAnswerIsLostEndsWithNoMessage) {
    struct Case {
        std::string lost;     // the answer that never arrives
        std::string at;       // the step the operator cancels at ("" never)
        std::string message;  // how the message begins; "" none at all
    };
    const std::vector<Case> cases = {
        {"STRUCT CONF", "", "Unable to read CONF structure."},
        {"STRUCT CONF", "Reading ORV configuration...", ""},
        {"Start\r\n", "", "Unable to start system.\nSystem Response: "},
        {"Start\r\n", "Starting ORV...", ""},
    };
    for (const Case& c : cases) {
        DeafLine d(c.lost);
        Station& s = d.station;
        if (!c.at.empty())
            s.indicator->CancelAtText(c.at);
        bool ok = s.Connect();
        if (ok)
            ok = s.comm.StartCollection(nullptr);
        EXPECT_FALSE(ok) << c.lost << " / " << c.at;
        const std::string error = s.comm.LastError();
        EXPECT_EQ(c.message.empty() ? error : error.substr(0, c.message.size()), c.message)
            << c.lost << " / " << c.at;
        EXPECT_FALSE(s.indicator->Visible()) << c.lost << " / " << c.at;
        EXPECT_FALSE(s.comm.Collecting());
    }
}

}  // namespace
}  // namespace tarvik
