// The link, the compass sampler, the GPS link and the recorder against the simulator on a real
// pseudo-terminal.
#include "instrument/serial_link.h"

#include <gtest/gtest.h>

#include "instrument/capture_recorder.h"
#include "instrument/compass_sampler.h"
#include "instrument/gps_communicator.h"
#include "instrument/heading_average.h"
#include "instrument/rt_buffer.h"
#include "instrument/serial_port.h"
#include "support/run_process.h"
#include "support/sim_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

using namespace std::chrono_literals;
using test::SimProcess;
using test::WaitUntil;
using Bytes = std::vector<std::uint8_t>;

// The link comes back with its port set but no dialogue started, so the tests call Wake before
// they send commands.
std::unique_ptr<SerialLink> LinkTo(const std::string& device) {
    auto link = std::make_unique<SerialLink>();
    link->SetPort(std::make_unique<SerialPort>(device, 9600));
    return link;
}

// Collects the bytes of the data stream after "Start" until `count` records are framed.
std::vector<Bytes> Records(SerialLink& link, std::size_t length, std::size_t count) {
    // Framing starts wherever the stream happens to be, since the buffer skips bytes that do not
    // form a record. When the 30 s run out the result may hold fewer records than asked for, so
    // callers check the count or compare the whole result.
    std::vector<Bytes> found;
    RTBuffer buffer(length);
    const auto reader = link.Port()->Reader();
    WaitUntil(
        [&] {
            // Bytes are read straight into the buffer's free space, and Commit then frames just
            // the n that arrived. The callback copies each record because the pointer leads into
            // the buffer, which later reads reuse.
            auto space = buffer.FreeSpace();
            const std::size_t n = reader->Read(space.data(), space.size());
            buffer.Commit(n, [&](const std::uint8_t* r) { found.emplace_back(r, r + length); });
            return found.size() >= count;
        },
        30s);
    return found;
}

TEST(SerialLink, SpeaksTheDocumentedDialogue) {
    SimProcess sim({"--model=VLM"});
    ASSERT_TRUE(sim.Started());
    auto link = LinkTo(sim.Device());
    EXPECT_TRUE(link->Wake());
    EXPECT_EQ(link->Model(), "VLM");
    const CommandResult ver = link->SendCommand("ver", -1, 4000);
    EXPECT_TRUE(ver.ok);
    EXPECT_EQ(ver.reply, "VLM firmware version 90\r\n");
    EXPECT_TRUE(link->SendCommand("savesetup", 1, 3000).ok);
    // The same unknown command fails with 1 and -1 as the second argument but succeeds with 0, so
    // a true result with 0 does not show that the instrument understood the command.
    EXPECT_FALSE(link->SendCommand("frobnicate", 1, 3000).ok);
    EXPECT_FALSE(link->SendCommand("frobnicate", -1, 3000).ok);
    EXPECT_TRUE(link->SendCommand("frobnicate", 0, 3000).ok);  // only the echo is awaited

    // A structure of the wrong size is refused and the buffer left alone; the line recovers.
    Bytes short_conf(95, 0xEE);
    EXPECT_FALSE(link->ReadStructure("CONF", short_conf, 3000));
    // The 0xEE pattern would reveal a partial copy into the caller's buffer.
    EXPECT_EQ(short_conf, Bytes(95, 0xEE));
    Bytes conf(96);
    EXPECT_TRUE(link->ReadStructure("CONF", conf, 3000));
    EXPECT_EQ(conf[26], 3);                                  // NumberOfBeams
    EXPECT_FALSE(link->WriteStructure("CONF", conf, 3000));  // read only
    Bytes unknown(10);
    EXPECT_FALSE(link->ReadStructure("NONE", unknown, 3000));
    // After several refused transfers the link must still find the instrument responsive.
    EXPECT_TRUE(link->Wake());
}

TEST(SerialLink, ClockLinesSetTheRecordsDate) {
    SimProcess sim({"--speed=50", "--cells=2"});
    ASSERT_TRUE(sim.Started());
    auto link = LinkTo(sim.Device());
    ASSERT_TRUE(link->Wake());
    // Month 13 is refused by the instrument, and SendLines reports that for the whole group of
    // lines.
    EXPECT_FALSE(link->SendLines("Date 2031/13/04\rTime 13:45:10"));
    EXPECT_TRUE(link->SendLines("Date 2031/07/04\rTime 13:45:10"));
    ASSERT_TRUE(link->SendCommand("Start", 0, 3000).ok);
    // Start was sent awaiting only its echo, so its OK is still to come and is waited for here
    // before the binary data is framed.
    ASSERT_TRUE(link->Port()->WaitFor("OK", 5000, ">").found);
    // 80 header + 18 bottom track + 4 x 2 cells x 3 beams + 2 checksum
    const auto records = Records(*link, 80 + 18 + 24 + 2, 1);
    ASSERT_EQ(records.size(), 1u);
    const Bytes& r = records[0];
    EXPECT_EQ(r[18] | (r[19] << 8), 2031);
    // The date is sent as year, month, day, but the record stores day before month and, further
    // on, minute before hour.
    EXPECT_EQ(r[20], 4);   // day
    EXPECT_EQ(r[21], 7);   // month
    EXPECT_EQ(r[23], 13);  // hour
    EXPECT_EQ(r[22], 45);  // minute (the clock runs on from 13:45:10)
    EXPECT_TRUE(link->Wake());
}

TEST(CompassSampler, SamplesTheHeadingAndStops) {
    const auto river = test::TestPath("river.json");
    test::WriteFileBytes(river, R"({"bed": [[0, 1], [4, 1]], "velocity": [[0, 0.3]],
                                   "heading": 271.5})");
    SimProcess sim({"--river=" + river.string()});
    ASSERT_TRUE(sim.Started());
    auto link = LinkTo(sim.Device());
    ASSERT_TRUE(link->Wake());
    CompassSampler sampler;
    sampler.SetLink(link.get());
    sampler.SetStartCommand("compass cont");
    sampler.SetStopCommand(" ");
    // Fields are matched by their place in the compass line, so the order of these calls matters:
    // two are skipped and the third is read as the heading.
    sampler.ClearFields();
    sampler.SkipField();
    sampler.SkipField();
    sampler.AddField("Heading");
    ASSERT_TRUE(sampler.Start());
    // The sampler takes in data only when Update is called, so the wait itself has to drive it.
    ASSERT_TRUE(WaitUntil(
        [&] {
            sampler.Update();
            return sampler.RecordCount() >= 3;
        },
        10s));
    HeadingAverage average;
    while (sampler.HasRecords())
        average.Add(sampler.NextRecord()->Value("Heading").ToDouble());
    // At least three records were waited for above, so the average has values and its mean can be
    // dereferenced.
    EXPECT_NEAR(*average.Mean(), 271.5, 1e-6);
    EXPECT_TRUE(sampler.Stop());
    // The port is shared with the command dialogue. Wake and the model query succeed only if the
    // stop command really ended the continuous compass output.
    EXPECT_TRUE(link->Wake());
    EXPECT_EQ(link->Model(), "ORV");
}

TEST(GpsCommunicator, OpensAndClosesItsLink) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    CGpsCommunicator gps;
    CollectionPtr node = Collection::Create();
    node->Node("ConnectSerialDialog")->SetItem("Port", Variant(sim.Device()));
    int window_stand_in = 0;
    // A null owner is refused, so the test needs some non-null address. There is no window behind
    // it, which works only as long as OpenLink does not use the owner as one.
    auto* owner = reinterpret_cast<OwnerWindow*>(&window_stand_in);
    EXPECT_FALSE(gps.OpenLink(nullptr, node));
    EXPECT_EQ(gps.Link()->Port(), nullptr);
    ASSERT_TRUE(gps.OpenLink(owner, node));
    ASSERT_NE(gps.Link()->Port(), nullptr);
    EXPECT_TRUE(gps.Link()->Wake());
    gps.CloseLink();
    EXPECT_EQ(gps.Link()->Port(), nullptr);
    // The port name is read from the node at each OpenLink, so changing it here is enough to make
    // the next attempt fail on a device that does not exist.
    node->Node("ConnectSerialDialog")->SetItem("Port", Variant("/nonexistent/tty"));
    EXPECT_FALSE(gps.OpenLink(owner, node));
}

TEST(CaptureRecorder, CapturesTheDataStreamAndTheSimulatorReplaysIt) {
    const auto capture = test::TestPath("field.cap");
    // 80 header, 18 bottom track, 4 bytes for each of 3 cells x 3 beams and 2 checksum make 136.
    // Both simulators run with three cells, so the same length frames the live and the replayed
    // stream.
    constexpr std::size_t kLength = 80 + 18 + 4 * 3 * 3 + 2;
    std::vector<Bytes> recorded;
    {
        // The inner scope ends this simulator, its link and the recorder before the capture is
        // read and replayed.
        SimProcess sim({"--speed=50", "--cells=3"});
        ASSERT_TRUE(sim.Started());
        auto link = LinkTo(sim.Device());
        CaptureRecorder recorder;
        recorder.SetLink(link.get());
        ASSERT_TRUE(link->Wake());
        ASSERT_TRUE(link->SendCommand("Start", 0, 3000).ok);
        ASSERT_TRUE(link->Port()->WaitFor("OK", 5000, ">").found);
        // Capture begins after the OK, so the command dialogue is already over, and before the
        // records are read. The noise is switched on afterwards, so the framing has to find the
        // records among stray bytes both now and in the replay.
        ASSERT_TRUE(recorder.StartCapture(capture));
        ASSERT_EQ(sim.Control("noise 50"), "OK noise=50");
        recorded = Records(*link, kLength, 3);
        recorder.StopCapture();
        ASSERT_EQ(recorded.size(), 3u);
    }
    const std::string file = test::ReadFileBytes(capture);
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(file.substr(0, 8), "TVKCAP1\n");

    SimProcess replay({"--speed=20", "--cells=3", "--replay=" + capture.string()});
    ASSERT_TRUE(replay.Started());
    auto link = LinkTo(replay.Device());
    ASSERT_TRUE(link->Wake());
    ASSERT_TRUE(link->SendCommand("Start", 0, 3000).ok);
    ASSERT_TRUE(link->Port()->WaitFor("OK", 5000, ">").found);
    // Comparing the whole lists checks the number, the order and every byte of the records.
    EXPECT_EQ(Records(*link, kLength, 3), recorded);
}

TEST(OrvSim, TellsTheTruthOfItsRiverAndRefusesBadOnes) {
    SimProcess demo;
    ASSERT_TRUE(demo.Started());
    EXPECT_EQ(demo.Control("truth"), "OK discharge=20.873750000");
    EXPECT_EQ(demo.Control("truth 5"), "OK depth=1.800000 velocity=0.725000 ice=0.000000");
    EXPECT_EQ(demo.Control("move 7.5"), "OK x=7.500000");
    EXPECT_EQ(demo.Control("bogus").substr(0, 6), "ERROR ");

    // Under 0.5 m of ice a 3 m deep, 10 m wide channel at 1 m/s carries 25 m3/s.
    const auto river = test::TestPath("ice.json");
    // Thickness and ice depth differ so that the result tells which one counts: (3 - 0.5) x 10 x 1
    // = 25, while the thickness of 0.4 would give 26. The depth reported below stays at the full 3
    // m.
    test::WriteFileBytes(river, R"({"bed": [[0, 3], [10, 3]], "velocity": [[0, 1]],
                                   "ice": {"thickness": 0.4, "iceDepth": 0.5}})");
    SimProcess ice({"--river=" + river.string()});
    ASSERT_TRUE(ice.Started());
    EXPECT_EQ(ice.Control("truth"), "OK discharge=25.000000000");
    EXPECT_EQ(ice.Control("truth 2"), "OK depth=3.000000 velocity=1.000000 ice=0.500000");

    const auto bad = test::TestPath("bad.json");
    // Two bed points at distance 0 break the rule that distances increase. The program must then
    // end with exit code 1 and say why on its error stream, not start with a river it cannot use.
    test::WriteFileBytes(bad, R"({"bed": [[0, 1], [0, 2]], "velocity": [[0, 1]]})");
    const auto result = test::RunProcess(
        {test::BuiltProgram("tools/orv-sim/orv-sim").string(), "--river=" + bad.string()}, 20s);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("distances must increase"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tarvik
