#include "file/measurement_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <bit>

#include "components/text_format.h"
#include "file/work_session.h"
#include "support/measurement_file_support.h"
#include "support/small_volume.h"
#include "support/test_dir.h"
#include "test_data/measurement_file_sample.h"

namespace tarvik {
namespace {

using test::RaisedLog;
using test::TestPath;
namespace fs = std::filesystem;

class MeasurementFileTest : public ::testing::Test {
  protected:
    // Must be declared before the session: members are initialized in declaration order, and the
    // session takes its channel from this log.
    RaisedLog log;
    WorkSession session{log.Channel()};
    RaisedLog otherLog;
    WorkSession other{otherLog.Channel()};

    static std::string Path(const std::string& name) { return TestPath(name).string(); }
    void BuildSmall() {
        BuildSampleMeasurement(session, {.stations = 3, .profilesPerStation = 4, .cells = 5});
    }
    bool Save(const std::string& path, bool backup = false) {
        return session.File().SaveMeasurement(path, backup);
    }
};

// Puts the settings of both field tables into one tree, so that a single DeepEquals compares them.
// Profile fields go under "Samples" and cell fields under "Profiles".
CollectionPtr FieldSettingsOf(COrvProcessedData& data) {
    auto node = Collection::Create();
    data.ProfileFields().SaveFieldSettings(*node->CreateNode("Samples"));
    data.CellFields().SaveFieldSettings(*node->CreateNode("Profiles"));
    return node;
}

TEST_F(MeasurementFileTest, SaveThenLoadGivesBackEverythingBitForBit) {
    BuildSmall();
    COrvProcessedData& data = session.Data();
    // Values whose bits matter: negative zero, a NaN with a payload, a packed date, a mask
    // byte that is neither 0 nor 255.
    data.RawProfiles().Column("ProfileNumber")->Set(0, -0.0);
    data.RawProfiles().Column("ProfileDate")->Set(1, std::bit_cast<double>(0x0002000105010302ull));
    data.Cells(2).Column("Velocity", 1)->Set(3, std::bit_cast<double>(0x7FF800000000BEEFull), 7);
    data.CellFields().Find("Velocity")->Settings()->SetItem("PenWidth", Variant(std::uint8_t{7}));
    // Switches to the system with feet, so that the loaded document must show ft for display and
    // still m for storage.
    data.SetUnitSystem(0);
    // Taken before saving, so a save that altered the field settings would show up as a difference
    // too.
    const CollectionPtr fieldsBefore = FieldSettingsOf(data);

    ASSERT_TRUE(Save(Path("m.tds")));
    EXPECT_TRUE(log.errors.empty());
    EXPECT_FALSE(data.Changed());

    ASSERT_TRUE(other.File().LoadMeasurement(Path("m.tds")));
    EXPECT_TRUE(otherLog.errors.empty());
    // Plain == would not do for the values set above: -0.0 equals 0.0, which hides a lost sign,
    // and a NaN is unequal even to itself.
    test::ExpectSameTables(data, other.Data());
    EXPECT_EQ(data.Stations(), other.Data().Stations());
    EXPECT_TRUE(other.Data().Journal()->DeepEquals(*data.Journal()));
    // An ASSERT because the following lines go through the pointer.
    ASSERT_NE(other.Data().CurrentEntry(), nullptr);
    EXPECT_DOUBLE_EQ(
        0.95,
        other.Data().CurrentEntry()->At("SampleData")->At("VelCorrFactor")->Read<double>("2", 0.0));
    ASSERT_EQ(2u, other.Data().Photos().size());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(data.Photos()[i].name, other.Data().Photos()[i].name);
        EXPECT_EQ(data.Photos()[i].image, other.Data().Photos()[i].image);
    }
    EXPECT_TRUE(FieldSettingsOf(other.Data())->DeepEquals(*fieldsBefore));
    EXPECT_EQ("ft", other.Data().FindField("CellLocation")->DisplayUnitName());
    EXPECT_EQ("m", other.Data().FindField("CellLocation")->StorageUnit().Name());
    EXPECT_TRUE(other.System().Settings()->DeepEquals(*session.System().Settings()));
    EXPECT_TRUE(other.System().System()->DeepEquals(*session.System().System()));
    // The station table is sized to the stations for the processing that follows.
    EXPECT_EQ(3u, other.Data().StationTable().Rows());
    EXPECT_EQ(3, other.Data().StationCellTableCount());
}

TEST_F(MeasurementFileTest, SessionCarriesTheSourceIdentificationAndTheStationList) {
    BuildSmall();
    ASSERT_TRUE(Save(Path("m.tds")));
    const CompoundFileReader file = CompoundFileReader::Open(Path("m.tds"));
    // From here on session means this storage and hides the fixture member of the same name.
    const StorageReader session = file.Root().OpenStorage("DataSession");
    EXPECT_EQ(kDataSessionClassId, session.class_id());
    const CollectionPtr root = Collection::Deserialize(session.ReadStream("Session"));
    ASSERT_NE(root, nullptr);
    const CollectionPtr source = root->At("Source");
    // The entries are read by position below, so their number and order are part of the format,
    // and for the numbers the stored type is too.
    ASSERT_EQ(5, source->Count());
    EXPECT_EQ("Helvarn", source->Item(0).ToText());
    EXPECT_EQ("Pyrel", source->Item(1).ToText());
    EXPECT_EQ("ORV 750", source->Item(2).ToText());
    EXPECT_EQ(VarType::Int32, source->Item(3).Type());
    EXPECT_EQ(88, source->Item(3).ToInt32());
    EXPECT_EQ(VarType::Double, source->Item(4).Type());
    EXPECT_EQ(0.0, source->Item(4).ToDouble());
    const CollectionPtr params = root->At("TarvikMode")->At("BurstSettings")->At("BurstParams");
    ASSERT_EQ(3, params->Count());
    // The index starts at 0, so entry 1 is the second station. With four profiles each, the first
    // covers 0 to 3 and this one 4 to 7.
    EXPECT_EQ(4, params->At(1)->Item("StartProfile").ToInt32());
    EXPECT_EQ(7, params->At(1)->Item("EndProfile").ToInt32());
    EXPECT_DOUBLE_EQ(2.5, params->At(1)->Item("Location").ToDouble());
}

TEST_F(MeasurementFileTest, OpeningMarksTheFileAppliesProgramFieldsReprocessesAndNotifies) {
    BuildSmall();
    // Stores a 0, which opening must turn into 1, as checked below.
    session.System().SetProfilesPerBurst(0);
    ASSERT_TRUE(Save(Path("m.tds")));

    auto programFields = Collection::Create();
    programFields->CreateNode("Samples")
        ->CreateNode("StationNumber")
        ->CreateNode("Settings")
        ->SetItem("PenWidth", Variant(std::uint8_t{9}));
    std::vector<int> codes;
    other.Data().Events().Advise([&codes](int code, std::int32_t, std::int32_t) {
        codes.push_back(code);
        return 0;
    });
    ASSERT_TRUE(other.File().OpenMeasurement(Path("m.tds"), programFields));
    EXPECT_EQ(1, other.System().FileStatus());
    EXPECT_EQ(1, other.System().ProfilesPerBurst());
    // Comparing the whole list shows that opening sends this one event and no other, however many
    // steps it takes.
    EXPECT_EQ(std::vector<int>{kEventDataSet}, codes);
    CField* field = other.Data().FindField("StationNumber");
    EXPECT_EQ(9, field->Settings()->Read<int>("PenWidth", 0));
    // The program's node is copied, not shared.
    field->Settings()->SetItem("PenWidth", Variant(std::uint8_t{2}));
    EXPECT_EQ(9, programFields->At("Samples")
                     ->At("StationNumber")
                     ->At("Settings")
                     ->Read<int>("PenWidth", 0));
    // Reprocessing starts from the raw rows with the journal's overrides.
    EXPECT_DOUBLE_EQ(0.95, other.Data().ProfileColumn("VelCorrFactor")->Value(1));
}

TEST_F(MeasurementFileTest, MeasurementWithoutProfilesRoundTrips) {
    session.Reset();
    const int profileFields = session.Data().ProfileFields().Count();
    // Makes sure that the reset session still has its field definitions; with 0 fields the
    // comparison after opening would prove nothing.
    ASSERT_GT(profileFields, 0);
    ASSERT_TRUE(Save(Path("empty.tds")));
    ASSERT_TRUE(other.File().OpenMeasurement(Path("empty.tds"), nullptr));
    EXPECT_EQ(0, other.Data().ProfileCount());
    EXPECT_EQ(0, other.Data().CellTableCount());
    EXPECT_TRUE(other.Data().Stations().empty());
    EXPECT_EQ(profileFields, other.Data().ProfileFields().Count());

    // Not even fields: the structures are empty and still read back.
    session.Data().Reset();
    ASSERT_TRUE(Save(Path("bare.tds")));
    ASSERT_TRUE(other.File().LoadMeasurement(Path("bare.tds")));
    EXPECT_EQ(0, other.Data().ProfileCount());
    EXPECT_TRUE(otherLog.errors.empty());
}

TEST_F(MeasurementFileTest, LaterPhotoOfTheSameNameReplacesTheEarlierOne) {
    BuildSampleMeasurement(session,
                           {.stations = 1, .profilesPerStation = 1, .cells = 2, .photos = 0});
    session.Data().AddPhoto("Bank", {1, 2, 3});
    session.Data().AddPhoto("Other", {4});
    // Names that differ only in case count as the same, as they do inside a compound file. The
    // later photo takes over the first position and brings its own spelling, so the result is
    // "bank", "Other".
    session.Data().AddPhoto("bank", {5, 6});
    ASSERT_TRUE(Save(Path("m.tds")));
    ASSERT_TRUE(other.File().LoadMeasurement(Path("m.tds")));
    const auto& photos = other.Data().Photos();
    ASSERT_EQ(2u, photos.size());
    EXPECT_EQ("bank", photos[0].name);
    EXPECT_EQ((std::vector<std::uint8_t>{5, 6}), photos[0].image);
    EXPECT_EQ("Other", photos[1].name);
}

TEST_F(MeasurementFileTest, BackupIsReplacedAndStaysReadOnly) {
    BuildSmall();
    const std::string path = Path("m.tds");
    const std::string backup = Path("m.tvk");
    ASSERT_TRUE(Save(path, true));
    session.File().WaitForBackups();
    struct stat st {};
    ASSERT_EQ(0, ::stat(backup.c_str(), &st));
    EXPECT_EQ(0u, st.st_mode & 0222);
    EXPECT_EQ(test::ReadFileBytes(path), test::ReadFileBytes(backup));

    session.Data().Stations().push_back({kNoProfile, kNoProfile, 9.0});
    ASSERT_TRUE(Save(path, true));
    session.File().WaitForBackups();
    ASSERT_EQ(0, ::stat(backup.c_str(), &st));
    EXPECT_EQ(0u, st.st_mode & 0222);
    EXPECT_EQ(test::ReadFileBytes(path), test::ReadFileBytes(backup));
    // The measurement file itself stays writable.
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_NE(0u, st.st_mode & 0200);
}

// Saves in quick succession, each of a larger measurement: the backup ends as the last file.
TEST_F(MeasurementFileTest, QuickSavesLeaveTheBackupOfTheLast) {
    BuildSampleMeasurement(session, {.stations = 20, .profilesPerStation = 10, .cells = 10});
    const std::string path = Path("m.tds");
    for (int i = 0; i < 3; ++i) {
        session.Data().Stations().push_back({kNoProfile, kNoProfile, 100.0 + i});
        ASSERT_TRUE(Save(path, true));
    }
    session.File().WaitForBackups();
    session.File().ReportBackups();
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(test::ReadFileBytes(path), test::ReadFileBytes(Path("m.tvk")));
    ASSERT_TRUE(other.File().LoadMeasurement(Path("m.tvk")));
    EXPECT_EQ(other.Data().Stations().back().location, 102.0);
}

// A backup that cannot be written (its folder read-only, or full) is told with the creation
// message and the reason, once; the file itself is saved.
TEST_F(MeasurementFileTest, ABackupRefusedByItsFolderIsToldWithTheReason) {
    struct Case {
        bool readOnly;
        const char* reason;
    };
    for (const Case c :
         {Case{true, "Read-only file system"}, Case{false, "No space left on device"}}) {
        SCOPED_TRACE(c.reason);
        const fs::path cards = TestPath(c.readOnly ? "locked" : "full");
        test::SmallVolume card(cards, 1 << 16);
        if (!card.Mounted())
            GTEST_SKIP() << "no file system of its own can be mounted here (needs root)";
        // The backup beside the file is a link into the card's folder.
        test::WriteFileBytes(cards / "m.tvk", "old backup");
        ASSERT_TRUE(c.readOnly ? card.SetReadOnly(true) : card.Fill());
        const std::string path = Path(c.readOnly ? "locked.tds" : "full.tds");
        const fs::path backup = BackupPathFor(path);
        fs::create_symlink(cards / "m.tvk", backup);
        BuildSmall();
        log.errors.clear();

        ASSERT_TRUE(Save(path, true));
        EXPECT_FALSE(session.Data().Changed());
        session.File().WaitForBackups();
        session.File().ReportBackups();
        ASSERT_EQ(log.errors.size(), 1u);
        const std::string text = log.errors[0].Text();
        EXPECT_EQ(text.rfind("Error creating '" + backup.string() + "', error code :", 0), 0u)
            << text;
        EXPECT_NE(text.find(std::string("\n") + c.reason + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("The measurement file itself was saved"), std::string::npos) << text;
        EXPECT_EQ(log.errors[0].source, "SampleData");
        session.File().ReportBackups();
        EXPECT_EQ(log.errors.size(), 1u);  // told once
        EXPECT_EQ(test::ReadFileBytes(cards / "m.tvk"), "old backup");
        ASSERT_TRUE(other.File().LoadMeasurement(path));
    }
}

TEST(MeasurementBackupPath, ReplacesOnlyTheMeasurementExtension) {
    EXPECT_EQ("/d/m.tvk", BackupPathFor("/d/m.tds").string());
    EXPECT_EQ("/d/m.tvk", BackupPathFor("/d/m.TDS").string());
    // Only the end of the path counts: a directory named like a measurement keeps its name. The
    // case of the extension does not matter, and a different extension is kept with .tvk added
    // behind it.
    EXPECT_EQ("/d.tds/m.tvk", BackupPathFor("/d.tds/m.tds").string());
    EXPECT_EQ("/d/m.tvk", BackupPathFor("/d/m").string());
    EXPECT_EQ("/d/m.dat.tvk", BackupPathFor("/d/m.dat").string());
}

// No temporary is left beside the file.
void ExpectOnlyFiles(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(test::TestDir() / "save")) {
        found.push_back(e.path().filename().string());
    }
    // directory_iterator gives no fixed order, so the names are sorted before the comparison.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(names, found);
}

// Limits the size of files this process can write for as long as the object lives. Writing past
// the limit raises SIGXFSZ, which ends the process by default; with the signal ignored the write
// call returns an error instead, as it would on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

TEST_F(MeasurementFileTest, SaveThatFailsHalfWayLeavesThePreviousFileIntact) {
    std::filesystem::create_directories(test::TestDir() / "save");
    const std::string path = (test::TestDir() / "save" / "m.tds").string();
    BuildSmall();
    ASSERT_TRUE(Save(path));
    const std::string previous = test::ReadFileBytes(path);

    BuildSampleMeasurement(session, {.stations = 4, .profilesPerStation = 10, .cells = 40});
    ASSERT_TRUE(Save(Path("probe.tds")));
    const auto full = std::filesystem::file_size(Path("probe.tds"));
    session.Data().SetChanged(true);
    {
        FileSizeLimit limit(full / 2);
        EXPECT_FALSE(Save(path));
    }
    EXPECT_EQ(previous, test::ReadFileBytes(path));
    EXPECT_TRUE(session.Data().Changed());
    EXPECT_EQ(std::vector<std::string>{Format("Error creating '%s', error code :%d", path,
                                              -2147286928) +  // STG_E_MEDIUMFULL
                                       "\nFile too large"},
              log.Texts());
    ExpectOnlyFiles({"m.tds"});

    // Everything written but the last bytes: the commit fails.
    log.errors.clear();
    {
        FileSizeLimit limit(full - 1);
        EXPECT_FALSE(Save(path));
    }
    EXPECT_EQ(previous, test::ReadFileBytes(path));
    EXPECT_EQ(std::vector<std::string>{"Error closing storage\nFile too large"}, log.Texts());
    ExpectOnlyFiles({"m.tds"});
}

}  // namespace
}  // namespace tarvik
