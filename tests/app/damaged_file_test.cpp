// Damaged copies of a measurement file saved by a real measurement (against the simulated
// instrument): bits flipped at random places and whole sectors zeroed. Each copy either fails to
// open with a message, opens marked as damaged with a notice, or holds the measurement as it was
// saved; none opens silently with another discharge.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "file/work_session.h"
#include "support/in_memory_workflow_fixture.h"
#include "support/measurement_file_support.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

using DamagedFile = test::InMemoryWorkflowTest;

// The station results a damage could change, as bytes (values and masks).
std::string StationResults(COrvProcessedData& data) {
    std::string out;
    for (const char* field : {"DischargeTotal", "CorrMeanSpeed", "WaterDepth", "ProfileLocation"}) {
        const DoubleArray* column = data.StationColumn(field);
        if (column == nullptr)
            continue;
        for (std::size_t i = 0; i < column->Count(); ++i) {
            const double v = column->Value(i);
            out.append(reinterpret_cast<const char*>(&v), sizeof v);
            out += static_cast<char>(column->IsValid(i) ? 1 : 0);
        }
    }
    return out;
}

struct Opened {
    bool ok = false;
    std::string results;
    FileIntegrity integrity;
    std::string notice;
    std::vector<std::string> errors;
};

Opened OpenCopy(const std::filesystem::path& path) {
    test::RaisedLog log;
    WorkSession session(log.Channel());
    Opened o;
    o.ok = session.OpenFile(path.string());
    o.errors = log.Texts();
    if (o.ok) {
        o.results = StationResults(session.Data());
        o.integrity = session.File().Integrity();
        o.notice = IntegrityNotice(path.string(), o.integrity);
    }
    return o;
}

TEST_F(DamagedFile, NoDamagedCopyOpensSilentlyWithAnotherDischarge) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({4.0, 8.0, 12.0}));
    const std::filesystem::path saved = Recording();
    const std::string good = test::ReadFileBytes(saved);
    ASSERT_GT(good.size(), 4096u);

    const Opened original = OpenCopy(saved);
    ASSERT_TRUE(original.ok);
    EXPECT_EQ(original.integrity.streams, StreamIntegrity::Verified);
    EXPECT_FALSE(original.integrity.Damaged());
    EXPECT_TRUE(original.notice.empty());

    std::vector<std::pair<std::string, std::string>> copies;  // what was done, the bytes
    std::mt19937_64 rng(33);
    for (int i = 0; i < 300; ++i) {
        std::string bytes = good;
        const int flips = 1 + i % 3;
        std::string what = "flips at";
        for (int f = 0; f < flips; ++f) {
            const std::size_t at = rng() % bytes.size();
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
            what += " " + std::to_string(at);
        }
        copies.emplace_back(what, std::move(bytes));
    }
    for (std::size_t sector = 0; sector * 512 < good.size(); ++sector) {
        std::string bytes = good;
        std::memset(bytes.data() + sector * 512, 0,
                    std::min<std::size_t>(512, good.size() - sector * 512));
        copies.emplace_back("sector " + std::to_string(sector) + " zeroed", std::move(bytes));
    }

    int refused = 0, marked = 0, unchanged = 0;
    const std::filesystem::path copy = test::TestPath("damaged.tds");
    for (const auto& [what, bytes] : copies) {
        SCOPED_TRACE(what);
        test::WriteFileBytes(copy, bytes);
        const Opened o = OpenCopy(copy);
        if (!o.ok) {
            ++refused;
            ASSERT_FALSE(o.errors.empty());
            EXPECT_FALSE(o.errors.front().empty());
            continue;
        }
        if (o.integrity.Damaged()) {
            ++marked;
            EXPECT_NE(o.notice.find("damaged"), std::string::npos) << o.notice;
            continue;
        }
        // Opened as sound: the damage fell where nothing is kept (free space, padding).
        ++unchanged;
        EXPECT_EQ(o.results, original.results) << "opened silently with other results";
    }
    std::cout << copies.size() << " damaged copies: " << refused << " refused, " << marked
              << " opened marked as damaged, " << unchanged << " unchanged\n";
    EXPECT_GT(marked, 0);
}

// A file of an earlier program carries no checksums: an impossible stored value (here a depth
// and a speed whose exponent was damaged) is refused with its station, and the rest opens.
TEST_F(DamagedFile, WithoutChecksumsImpossibleValuesAreRefusedByStation) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({4.0, 8.0}));
    const std::filesystem::path saved = Recording();
    const Opened original = OpenCopy(saved);
    ASSERT_TRUE(original.ok);

    // The first profile of the second station (the vertical at 4 m): its bottom depth and the
    // first cell's velocity.
    WorkSession session;
    ASSERT_TRUE(session.OpenFile(saved.string()));
    const int profile = session.Data().Stations()[1].startProfile;
    session.Data().RawProfiles().Column("BtDepth")->Set(static_cast<std::size_t>(profile), 2.1e154);
    session.Data().RawCells(profile).Column("Velocity")->Set(0, -8.2e30);
    const std::filesystem::path edited = test::TestPath("impossible.tds");
    ASSERT_TRUE(session.File().SaveMeasurement(edited.string(), false));

    const std::filesystem::path old = test::TestPath("earlier-program.tds");
    test::RewriteCompoundFile(edited, old, [](const std::string& path, const std::string&) {
        return test::ElementEdit::Drop(path == kStreamChecksumsElement);
    });
    const Opened o = OpenCopy(old);
    ASSERT_TRUE(o.ok) << (o.errors.empty() ? "" : o.errors.front());
    EXPECT_EQ(o.integrity.streams, StreamIntegrity::NotRecorded);
    ASSERT_EQ(o.integrity.refused.size(), 2u);
    for (const RefusedValue& r : o.integrity.refused) {
        EXPECT_EQ(r.station, 1);
        EXPECT_EQ(r.profile, profile);
        EXPECT_DOUBLE_EQ(r.location, 4.0);
    }
    EXPECT_EQ(o.integrity.refused[0].field, "BtDepth");
    EXPECT_EQ(o.integrity.refused[1].field, "Velocity");
    EXPECT_NE(o.notice.find("Station 2 at 4.00 m, profile " + std::to_string(profile + 1) +
                            ": BtDepth 2.1e+154 cannot be; it is left out."),
              std::string::npos)
        << o.notice;
    // The station keeps the depth of its other profiles.
    EXPECT_EQ(o.results.size(), original.results.size());

    // The same file as this program saved it is verified, and reads the values as saved.
    const Opened verified = OpenCopy(edited);
    ASSERT_TRUE(verified.ok);
    EXPECT_EQ(verified.integrity.streams, StreamIntegrity::Verified);
    EXPECT_TRUE(verified.integrity.refused.empty());
}

// A stream changed by another program, its size kept: the file opens, marked, naming it.
TEST_F(DamagedFile, AStreamChangedOutsideTheProgramIsNamed) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({4.0}));
    const std::filesystem::path saved = Recording();
    const std::filesystem::path changed = test::TestPath("changed.tds");
    test::RewriteCompoundFile(
        saved, changed, [](const std::string& path, const std::string& bytes) {
            if (path != "DataSession/RawSamples/ProfileData/Values")
                return test::ElementEdit::Keep();
            std::string edited = bytes;
            edited[8] =
                static_cast<char>(edited[8] ^ 0x01);  // the lowest bit of a value: plausible
            return test::ElementEdit::Replace(edited);
        });
    const Opened o = OpenCopy(changed);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.integrity.streams, StreamIntegrity::Differs);
    EXPECT_EQ(o.integrity.differing,
              std::vector<std::string>{"DataSession/RawSamples/ProfileData/Values"});
    EXPECT_NE(o.notice.find("was damaged or changed outside the program"), std::string::npos);
    EXPECT_NE(o.notice.find("DataSession/RawSamples/ProfileData/Values"), std::string::npos);
}

}  // namespace
}  // namespace tarvik
