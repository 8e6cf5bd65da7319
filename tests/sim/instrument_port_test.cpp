// The in-process line to the simulated instrument: the dialogue through the serial link, its
// clock, and the faults a real line shows (a device that does not open, a pulled cable, noise).
#include <gtest/gtest.h>

#include "components/component_error.h"
#include "instrument/serial_link.h"
#include "sim/instrument.h"
#include "sim/instrument_port.h"
#include "sim/river_file.h"

namespace tarvik::sim {
namespace {

class InstrumentPortTest : public ::testing::Test {
  protected:
    static InstrumentOptions Options() {
        InstrumentOptions o;
        o.profiling_interval_s = 5;
        return o;
    }
    // A link on a fresh port of the line.
    SerialLink& Linked() {
        link_.SetPort(line_.Open("/dev/in-memory"));
        return link_;
    }
    // Starts the record stream and gives the port's byte reader.
    std::shared_ptr<IByteReader> Collecting() {
        SerialLink& link = Linked();
        EXPECT_TRUE(link.Wake());
        EXPECT_TRUE(link.SendCommand("Start", 0, 3000).ok);
        EXPECT_TRUE(link.Port()->WaitFor("OK", 20000, ">").found);
        EXPECT_EQ(link.Port()->ReadLine("\r\n", 0), "\r\n");
        return link.Port()->Reader();
    }
    // Every byte waiting now.
    static std::string Drain(IByteReader& reader) {
        std::string bytes(reader.Available(), '\0');
        bytes.resize(reader.Read(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
        return bytes;
    }

    RiverModel river_{DemoRiver()};
    Instrument instrument_{Options(), river_, 1, Behaviour{}};
    InstrumentLine line_{instrument_};
    SerialLink link_;
};

TEST_F(InstrumentPortTest, TheLinkTalksToTheInstrumentAndEveryWrittenByteIsKept) {
    SerialLink& link = Linked();
    ASSERT_TRUE(link.Wake());
    EXPECT_EQ(link.Model(), "ORV");
    std::vector<std::uint8_t> conf(96);
    EXPECT_TRUE(link.ReadStructure("CONF", conf, 3000));
    EXPECT_EQ(conf, instrument_.Structures().conf);
    const std::string written = line_.Written();
    EXPECT_EQ(written.substr(0, 1), "\r");
    EXPECT_NE(written.find("model\r"), std::string::npos);
    EXPECT_NE(written.find("rdstruct CONF\r"), std::string::npos);
}

// The line's clock moves only while a read waits: by the whole timeout when nothing comes, to
// the next record while collecting, and not at all for an answer that is there at once.
TEST_F(InstrumentPortTest, TheClockRunsOnlyWhileAReadWaits) {
    SerialLink& link = Linked();
    const auto start = line_.Now();
    ASSERT_TRUE(link.Wake());
    EXPECT_EQ(line_.Now(), start);

    EXPECT_EQ(link.Port()->ReadLine("\r\n", 4000), "");
    EXPECT_EQ(line_.Now() - start, std::chrono::milliseconds(4000));

    const std::shared_ptr<IByteReader> reader = Collecting();
    const auto started = line_.Now();
    const std::string first = Drain(*reader);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(static_cast<unsigned char>(first[0]), 0xA5);
    EXPECT_EQ(line_.Now() - started, std::chrono::seconds(5));
    EXPECT_EQ(Drain(*reader).size(), first.size());
    EXPECT_EQ(line_.Now() - started, std::chrono::seconds(10));
}

// The records follow the setup the host writes, also after a record of the earlier setup.
TEST_F(InstrumentPortTest, RecordsFollowAWrittenSetup) {
    const std::shared_ptr<IByteReader> reader = Collecting();
    const std::string tenCells = Drain(*reader);
    ASSERT_FALSE(tenCells.empty());
    ASSERT_TRUE(link_.Wake());

    InstrumentOptions wider = Options();
    wider.cells = 30;
    const Structures setup = DefaultStructures(wider);
    ASSERT_TRUE(link_.WriteStructure("USER", setup.user, 3000));
    EXPECT_EQ(instrument_.Structures().user, setup.user);
    EXPECT_TRUE(link_.SendCommand("Start", 0, 3000).ok);
    ASSERT_TRUE(link_.Port()->WaitFor("OK", 20000, ">").found);
    EXPECT_EQ(link_.Port()->ReadLine("\r\n", 0), "\r\n");
    const std::string thirtyCells = Drain(*reader);
    ASSERT_FALSE(thirtyCells.empty());
    // Velocity, standard error and amplitude of every beam and cell: 2 + 1 + 1 bytes each.
    EXPECT_EQ(thirtyCells.size() - tenCells.size(), 20u * 3u * 4u);
}

TEST_F(InstrumentPortTest, FedBytesAreReadAsTheyCame) {
    SerialLink& link = Linked();
    line_.Feed("hello\r\nworld");
    EXPECT_EQ(link.Port()->ReadLine("\r\n", 100), "hello\r\n");
    EXPECT_EQ(link.Port()->ReadBytes(5, 100), "world");
}

TEST_F(InstrumentPortTest, ARefusedOpenThrowsAsAMissingDevice) {
    line_.RefuseOpen(true);
    try {
        line_.Open("/dev/ttyUSB9");
        FAIL() << "the port opened";
    } catch (const ComponentError& e) {
        EXPECT_EQ(e.status(), ComponentStatus::Io);
        EXPECT_NE(std::string(e.what()).find("/dev/ttyUSB9"), std::string::npos);
    }
    line_.RefuseOpen(false);
    EXPECT_TRUE(line_.Open("/dev/ttyUSB9")->IsOpen());
}

// As on a hung-up serial line: what arrived is still read, then the reader and every write
// fail, and the link's own calls report an instrument that does not answer.
TEST_F(InstrumentPortTest, AnUnpluggedLineHandsOutWhatArrivedThenFails) {
    const std::shared_ptr<IByteReader> reader = Collecting();
    const std::string record = Drain(*reader);
    ASSERT_FALSE(record.empty());
    line_.Feed(record);
    line_.Unplug();
    EXPECT_FALSE(link_.Port()->IsOpen());
    EXPECT_EQ(Drain(*reader), record);
    EXPECT_THROW(reader->Available(), ComponentError);
    EXPECT_THROW(reader->Read(nullptr, 0), ComponentError);
    EXPECT_THROW(link_.Port()->Write(std::string_view("\r")), ComponentError);
    EXPECT_THROW(link_.Port()->ReadLine("\r\n", 100), ComponentError);
    EXPECT_FALSE(link_.Wake());
}

TEST_F(InstrumentPortTest, UnplugAfterRecordsCutsTheLineBehindThatRecord) {
    line_.UnplugAfterRecords(2);
    const std::shared_ptr<IByteReader> reader = Collecting();
    const std::string first = Drain(*reader);
    EXPECT_FALSE(line_.Unplugged());
    const std::string second = Drain(*reader);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_TRUE(line_.Unplugged());
    EXPECT_THROW(reader->Available(), ComponentError);
    EXPECT_EQ(instrument_.RecordsSent(), 2u);
}

// A closed port's reader, kept by the collection worker, reports the line as gone; opening the
// line again closes the port opened before.
TEST_F(InstrumentPortTest, ClosedAndReplacedPortsReportTheLineGone) {
    std::unique_ptr<IPort> port = line_.Open("/dev/in-memory");
    const std::shared_ptr<IByteReader> reader = port->Reader();
    port->Close();
    EXPECT_FALSE(port->IsOpen());
    EXPECT_THROW(reader->Available(), ComponentError);
    EXPECT_THROW(port->Write(std::string_view("\r")), ComponentError);

    std::unique_ptr<IPort> first = line_.Open("/dev/in-memory");
    std::unique_ptr<IPort> second = line_.Open("/dev/in-memory");
    EXPECT_FALSE(first->IsOpen());
    EXPECT_TRUE(second->IsOpen());
}

TEST_F(InstrumentPortTest, NoiseChangesTheInstrumentsOutputOnTheWay) {
    line_.SetNoise([](std::string_view out) { return "#" + std::string(out); });
    SerialLink& link = Linked();
    link.Port()->Write(std::string_view("model\r"));
    EXPECT_EQ(link.Port()->ReadLine("\r\n", 100), "#model\r\n");
}

}  // namespace
}  // namespace tarvik::sim
