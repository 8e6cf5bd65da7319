// The profiling setup each station keeps, in the measurement file: written with the station,
// read back exactly, a damaged one left unused; and a file holding none (every file written
// before) opens and reprocesses exactly as it was stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "file/work_session.h"
#include "processing/processing_pass.h"
#include "support/measurement_file_support.h"
#include "support/test_dir.h"
#include "test_data/measurement_file_sample.h"

namespace tarvik {
namespace {

using test::RaisedLog;
using test::TestPath;

// Every value and mask byte of the processed profile table and the processed cell tables.
std::string ProcessedBytes(const COrvProcessedData& data) {
    std::string out;
    const auto add = [&out](const CColumnTable& t) {
        for (int c = 0; c < t.ColumnCount(); ++c) {
            const DoubleArray& a = t.Entry(c).data;
            out.append(reinterpret_cast<const char*>(a.Data()), a.Count() * sizeof(double));
            out.append(reinterpret_cast<const char*>(a.Mask()), a.Count());
        }
    };
    add(data.Profiles());
    for (int p = 0; p < data.CellTableCount(); ++p)
        add(data.Cells(p));
    return out;
}

// A file of the sample measurement: a station setup it holds is used, else the file's own.
TEST(StationSetupFile, AFileWithoutStationSetupsIsProcessedWithTheFilesSetupAsBefore) {
    const std::string path = TestPath("old.tds").string();
    std::filesystem::copy_file(test::DataPath("measurement_seeds/small.tds"), path);
    RaisedLog log;
    WorkSession session{log.Channel()};
    ASSERT_TRUE(session.File().LoadMeasurement(path));
    COrvProcessedData& data = session.Data();
    ASSERT_GE(data.StationCount(), 2);
    ASSERT_GT(data.ProfileCount(), data.StationCount());
    for (const StationEntry& s : data.Stations())
        EXPECT_FALSE(s.setup.has_value());
    session.File().FinishOpening(Collection::Create());
    const std::string opened = ProcessedBytes(data);

    // The same stations each given the file's setup process to the same bits, through the
    // per-station path; and a pass over them again changes nothing.
    data.KeepStationSetups();
    for (const StationEntry& s : data.Stations())
        EXPECT_EQ(s.setup, data.CurrentProfilingSetup());
    RunProcessingSteps(data, 0, data.ProfileCount());
    EXPECT_EQ(ProcessedBytes(data), opened);

    // Saved again without that, it still holds none: nothing is made up for an old file.
    WorkSession plain{log.Channel()};
    ASSERT_TRUE(plain.File().OpenMeasurement(path, Collection::Create()));
    EXPECT_EQ(ProcessedBytes(plain.Data()), opened);
    const std::string again = TestPath("again.tds").string();
    ASSERT_TRUE(plain.File().SaveMeasurement(again, false));
    WorkSession reopened{log.Channel()};
    ASSERT_TRUE(reopened.File().OpenMeasurement(again, Collection::Create()));
    for (const StationEntry& s : reopened.Data().Stations())
        EXPECT_FALSE(s.setup.has_value());
    EXPECT_EQ(ProcessedBytes(reopened.Data()), opened);
    EXPECT_TRUE(log.errors.empty());
}

TEST(StationSetupFile, EachStationsSetupIsStoredWithItAndADamagedOneIsNotUsed) {
    RaisedLog log;
    WorkSession session{log.Channel()};
    BuildSampleMeasurement(session, {.stations = 4, .profilesPerStation = 3, .cells = 5});
    std::vector<StationEntry>& stations = session.Data().Stations();
    ProfilingSetup shallow = session.Data().CurrentProfilingSetup();
    shallow.cells = 7;
    shallow.cellSizeInCm = 12.5;
    shallow.bottomTrackMode = 2;
    shallow.userTemperature = -0.25;
    shallow.swLag = 3.0;
    stations[1].setup = session.Data().CurrentProfilingSetup();
    stations[2].setup = shallow;
    ProfilingSetup damaged = shallow;
    damaged.blankingInCm = std::numeric_limits<double>::quiet_NaN();
    stations[3].setup = damaged;
    const std::string path = TestPath("setups.tds").string();
    ASSERT_TRUE(session.File().SaveMeasurement(path, false));

    WorkSession reopened{log.Channel()};
    ASSERT_TRUE(reopened.File().LoadMeasurement(path));
    const std::vector<StationEntry>& read = reopened.Data().Stations();
    ASSERT_EQ(read.size(), 4u);
    EXPECT_FALSE(read[0].setup.has_value());
    EXPECT_EQ(read[1].setup, stations[1].setup);
    EXPECT_EQ(read[2].setup, shallow);
    EXPECT_FALSE(read[3].setup.has_value());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].startProfile, stations[i].startProfile);
        EXPECT_EQ(read[i].endProfile, stations[i].endProfile);
        EXPECT_EQ(read[i].location, stations[i].location);
    }
}

}  // namespace
}  // namespace tarvik
