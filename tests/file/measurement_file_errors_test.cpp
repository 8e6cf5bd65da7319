// Every message of saving and opening, each from a file or a measurement that provokes it.
#include <gtest/gtest.h>

#include <cstring>

#include "components/text_format.h"
#include "file/measurement_file.h"
#include "file/work_session.h"
#include "support/measurement_file_support.h"
#include "support/test_dir.h"
#include "test_data/measurement_file_sample.h"

namespace tarvik {
namespace {

using test::ElementEdit;
using test::RaisedLog;
using test::TestPath;

std::string Path(const std::string& name) {
    return TestPath(name).string();
}

// Checks the parts that are the same for each raised error. An empty log passes here, so callers
// compare the message texts separately.
void ExpectChannel(const RaisedLog& log) {
    for (const RaisedError& e : log.errors) {
        EXPECT_EQ("ErrorUnknown", e.code);
        EXPECT_EQ("SampleData", e.source);
        EXPECT_EQ("SampleData driver", e.description);
    }
}

// Overwrites four bytes in little-endian order, whatever the byte order of the host: 0x7FFFFF00
// becomes 00 FF FF 7F. The string is taken by value, so the caller's bytes stay as they were. At
// least four bytes must follow position at.
std::string Put32(std::string bytes, std::size_t at, std::uint32_t v) {
    for (int b = 0; b < 4; ++b)
        bytes[at + static_cast<std::size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
    return bytes;
}

// --- opening ---

struct OpenCase {
    // Becomes the last part of the test name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* title;
    const char* element;  // path of the element to change
    // Receives the original bytes of the element, so an edit can damage a valid value instead of
    // inventing one.
    std::function<ElementEdit(const std::string& bytes)> edit;
    const char* message;
};

// Takes the bytes without using them, so that its signature fits OpenCase::edit.
ElementEdit Drop(const std::string&) {
    return ElementEdit::Drop();
}
ElementEdit Bytes(std::string b) {
    return ElementEdit::Replace(std::move(b));
}
// Decodes the session, changes it and serializes it again. The result is still a well-formed
// collection, so the reader has to fail on what the collection contains and not on its encoding.
// The change is captured by copy because the returned function outlives this call.
std::function<ElementEdit(const std::string&)> EditSession(
    std::function<void(Collection& root)> change) {
    return [change](const std::string& bytes) {
        CollectionPtr root = Collection::Deserialize(bytes);
        change(*root);
        return Bytes(root->Serialize());
    };
}
// Removes the last n bytes. n must not exceed the size: the unsigned subtraction would wrap, and
// substr would then return the bytes uncut.
std::function<ElementEdit(const std::string&)> Cut(std::size_t n) {
    return [n](const std::string& bytes) { return Bytes(bytes.substr(0, bytes.size() - n)); };
}

// Adds nothing to the base class; TEST_P needs a named fixture that fixes the parameter type.
class OpenErrors : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenErrors, RaiseTheirMessageAndReturnFalse) {
    const OpenCase& c = GetParam();
    RaisedLog log;
    {
        // The writer shares the log with the reader, so an error raised while saving would also
        // upset the message comparison further down.
        WorkSession writer(log.Channel());
        BuildSampleMeasurement(writer, {.stations = 3, .profilesPerStation = 4, .cells = 5});
        ASSERT_TRUE(writer.File().SaveMeasurement(Path("good.tds"), false));
    }
    bool changed = false;
    test::RewriteCompoundFile(Path("good.tds"), Path("bad.tds"),
                              [&](const std::string& path, const std::string& bytes) {
                                  // Elements other than the named one get a default edit, so the
                                  // two files differ in a single place and the message can be
                                  // traced to it.
                                  if (path != c.element)
                                      return ElementEdit{};
                                  changed = true;
                                  return c.edit(bytes);
                              });
    // Guards against a path in the table that matches no element: bad.tds would then be an
    // undamaged copy, and the failure below would point at the wrong cause.
    ASSERT_TRUE(changed) << c.element;

    WorkSession reader(log.Channel());
    // The reader starts with a measurement of its own, 2 x 2 = 4 profiles, so that data left over
    // from before the opening can be noticed.
    BuildSampleMeasurement(reader, {.stations = 2, .profilesPerStation = 2, .cells = 2});
    EXPECT_FALSE(reader.File().OpenMeasurement(Path("bad.tds"), nullptr));
    // The expected vector has one entry, so a second message raised on the way out fails the test
    // as well.
    EXPECT_EQ(std::vector<std::string>{c.message}, log.Texts());
    ExpectChannel(log);
    EXPECT_EQ(0, reader.System().FileStatus());
    // The document was emptied before reading; only what came before the failure is there.
    if (std::strcmp(c.message, "File is not created with TM") == 0) {
        // The cases with this message fail on the session collection, before stations are read, so
        // the two stations built above must be gone too.
        EXPECT_TRUE(reader.Data().Stations().empty());
    }
    // The written file has 3 x 4 = 12 profiles. A late failure may leave some or all of them, but
    // none from the earlier measurement on top.
    EXPECT_LE(reader.Data().ProfileCount(), 12);
}

// The message tells the stage that failed, not the kind of damage: values cut short and an absurd
// row count give the same text. AbsurdSampleRowCount, for example, writes FF FF FF 7F over the
// first four bytes of Rows, and the reader must refuse the count.
const OpenCase kOpenCases[] = {
    {"NoSession", "DataSession", Drop, "Error reading data session"},
    {"SessionOfAnotherClass", "DataSession",
     [](const std::string&) { return ElementEdit::WithClassId(ClassId{}); },
     "Error reading data session"},
    {"NoTarvikMode", "DataSession/Session",
     EditSession([](Collection& r) { r.Delete("TarvikMode"); }), "File is not created with TM"},
    {"DamagedSessionCollection", "DataSession/Session", Cut(3), "File is not created with TM"},
    {"NoBurstSettings", "DataSession/Session",
     EditSession([](Collection& r) { r.At("TarvikMode")->Delete("BurstSettings"); }),
     "File was not created with Tarvik-Measurement software"},
    {"NoBurstParams", "DataSession/Session", EditSession([](Collection& r) {
         // The message expected here has two spaces after "File", the one for the absent
         // BurstSettings has one. Texts are compared exactly, so that space is what tells the two
         // cases apart.
         r.At("TarvikMode")->At("BurstSettings")->Delete("BurstParams");
     }),
     "File  was not created with Tarvik-Measurement software"},
    {"NoRawSampleTable", "DataSession/RawSamples", Drop,
     "Unable to convert the processed samples!"},
    {"NoRawProfileData", "DataSession/RawSamples/ProfileData", Drop,
     "Invalid file format (profiles missing)."},
    {"NoProcessedProfileData", "DataSession/Samples/ProfileData", Drop,
     "Invalid file format (profiles missing)."},
    {"GarbledSampleStructure", "DataSession/RawSamples/Structure",
     [](const std::string&) { return Bytes("not a descriptor"); },
     "Invalid table structure. Not valid TM file."},
    {"ShortCellStructure", "DataSession/Samples/ProfileData/Structure", Cut(1),
     "Invalid table structure. Not valid TM file."},
    {"SampleValuesShort", "DataSession/RawSamples/Values", Cut(8),
     "Unable to convert the processed samples!"},
    {"SampleMasksShort", "DataSession/Samples/Masks", Cut(1),
     "Unable to convert the processed samples!"},
    {"AbsurdSampleRowCount", "DataSession/RawSamples/Rows",
     [](const std::string& b) { return Bytes(Put32(b, 0, 0x7FFFFFFF)); },
     "Unable to convert the processed samples!"},
    {"AbsurdSampleEntryCount", "DataSession/RawSamples/Table",
     [](const std::string& b) { return Bytes(Put32(b, 4, 0xFFFFFFFF)); },
     "Unable to convert the processed samples!"},
    {"HeadColumnsDisagree", "DataSession/RawSamples/Table",
     [](const std::string& b) { return Bytes(Put32(b, 8, 3)); },
     "Unable to convert the processed samples!"},
    {"CellValuesShort", "DataSession/RawSamples/ProfileData/Values", Cut(8),
     "Unable to convert the profiles"},
    {"AbsurdCellRowCount", "DataSession/Samples/ProfileData/Rows",
     [](const std::string& b) { return Bytes(Put32(b, 4, 0xFFFFFFFF)); },
     "Unable to convert the profiles"},
    {"FewerProfilesThanSamples", "DataSession/RawSamples/ProfileData/Rows", Cut(4),
     "Unable to convert the profiles"},
};

// The title completes the test name, as in
// Files/OpenErrors.RaiseTheirMessageAndReturnFalse/NoSession, which lets a single case be run by
// filter.
INSTANTIATE_TEST_SUITE_P(Files, OpenErrors, ::testing::ValuesIn(kOpenCases),
                         [](const auto& p) { return std::string(p.param.title); });

TEST(OpenMeasurement, NotACompoundFileOrMissingGivesTheOpeningMessage) {
    RaisedLog log;
    WorkSession session(log.Channel());
    test::WriteFileBytes(TestPath("text.tds"), "just some text, not a compound file\n");
    EXPECT_FALSE(session.File().OpenMeasurement(Path("text.tds"), nullptr));
    EXPECT_FALSE(session.File().OpenMeasurement(Path("missing.tds"), nullptr));
    // The status code as the message has it, then why in words.
    EXPECT_EQ((std::vector<std::string>{
                  Format("Error opening '%s', error code :%d", Path("text.tds"), -2147286960) +
                      "\nThe file is not a compound file.",
                  Format("Error opening '%s', error code :%d", Path("missing.tds"), -2147287038) +
                      "\nNo such file or directory"}),
              log.Texts());
    ExpectChannel(log);
}

TEST(OpenMeasurement, TruncatedFilesFailWithOneMessage) {
    RaisedLog log;
    WorkSession session(log.Channel());
    BuildSampleMeasurement(session, {.stations = 3, .profilesPerStation = 4, .cells = 20});
    ASSERT_TRUE(session.File().SaveMeasurement(Path("good.tds"), false));
    const std::string good = test::ReadFileBytes(TestPath("good.tds"));
    // The sizes end the file at different depths: 100 bytes stop inside the 512-byte compound file
    // header, 512 leave the header alone, and the last size lacks just the final 512 bytes.
    for (const std::size_t size : {std::size_t{100}, std::size_t{512}, std::size_t{1536},
                                   good.size() / 2, good.size() - 512}) {
        test::WriteFileBytes(TestPath("cut.tds"), good.substr(0, size));
        log.errors.clear();
        EXPECT_FALSE(session.File().OpenMeasurement(Path("cut.tds"), nullptr)) << size;
        // Only the number of messages is checked, because the stage that fails, and with it the
        // text, depends on where the cut falls. The log is cleared in each round to keep the count
        // per file.
        EXPECT_EQ(1u, log.errors.size()) << size;
    }
}

TEST(OpenMeasurement, JournalAndImagesAreOptional) {
    RaisedLog log;
    WorkSession session(log.Channel());
    BuildSampleMeasurement(session, {.stations = 2, .profilesPerStation = 2, .cells = 3});
    ASSERT_TRUE(session.File().SaveMeasurement(Path("good.tds"), false));
    test::RewriteCompoundFile(
        Path("good.tds"), Path("bare.tds"), [](const std::string& path, const std::string&) {
            return ElementEdit::Drop(path == "CollectionUserJournal" || path == "Images");
        });
    WorkSession reader(log.Channel());
    ASSERT_TRUE(reader.File().OpenMeasurement(Path("bare.tds"), nullptr));
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(reader.Data().Photos().empty());
    // Without a stored journal the document still has an empty collection, not a null one, while
    // the current entry is null.
    EXPECT_EQ(0, reader.Data().Journal()->Count());
    EXPECT_EQ(nullptr, reader.Data().CurrentEntry());
    EXPECT_EQ(4, reader.Data().ProfileCount());
}

TEST(OpenMeasurement, UnreadablePhotoGivesTheImagesMessage) {
    RaisedLog log;
    WorkSession session(log.Channel());
    BuildSampleMeasurement(session, {.stations = 1, .profilesPerStation = 2, .cells = 3});
    ASSERT_TRUE(session.File().SaveMeasurement(Path("good.tds"), false));
    // The directory entry of the first photo starts its chain at a sector that does not exist.
    std::string bytes = test::ReadFileBytes(TestPath("good.tds"));
    // Compound file directories keep names as UTF-16, so each ASCII character is followed by a
    // zero byte; the 12 characters here become 24 bytes.
    std::string name16;
    for (char ch : std::string("Site photo 1"))
        name16 += {ch, '\0'};
    const auto at = bytes.find(name16);
    ASSERT_NE(std::string::npos, at);
    // A directory entry is 128 bytes long and begins with its name, so the match is also the start
    // of the entry, and offset 116 is its start sector field. The file length does not change.
    bytes = Put32(bytes, at + 116, 0x7FFFFF00);
    test::WriteFileBytes(TestPath("bad.tds"), bytes);
    EXPECT_FALSE(session.File().OpenMeasurement(Path("bad.tds"), nullptr));
    EXPECT_EQ(std::vector<std::string>{"Unable to load images."}, log.Texts());
}

// --- saving ---

struct SaveCase {
    const char* title;
    // Runs after the sample is built. It gets the whole session because a case may change the data
    // or, as in NoDataSessionComponent, the way the file object creates its session.
    std::function<void(WorkSession&)> spoil;
    const char* message;
};

class SaveErrors : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveErrors, RaiseTheirMessageAndWriteNothing) {
    RaisedLog log;
    WorkSession session(log.Channel());
    BuildSampleMeasurement(session, {.stations = 2, .profilesPerStation = 2, .cells = 3});
    GetParam().spoil(session);
    // A backup is requested so that the check for m.tvk at the end means something: a failed save
    // must not produce one either.
    EXPECT_FALSE(session.File().SaveMeasurement(Path("m.tds"), true));
    EXPECT_EQ(std::vector<std::string>{GetParam().message}, log.Texts());
    ExpectChannel(log);
    // Has to be an ASSERT, since the next line indexes the first error.
    ASSERT_EQ(1u, log.errors.size());
    EXPECT_EQ("", log.errors[0].third);
    // A successful save clears this flag; a failed one must leave it set, or the unsaved changes
    // would pass for saved.
    EXPECT_TRUE(session.Data().Changed());
    // Searches for part of the name, so a temporary file is found whatever follows ".m.tds.tmp".
    for (const auto& e : std::filesystem::directory_iterator(test::TestDir()))
        EXPECT_EQ(std::string::npos, e.path().filename().string().find(".m.tds.tmp"));
    EXPECT_FALSE(std::filesystem::exists(TestPath("m.tds")));
    EXPECT_FALSE(std::filesystem::exists(TestPath("m.tvk")));
}

// The name has 21 characters. The same definition is added to the cell and to the profile table,
// where it must give two different messages.
FieldDefinition LongNamedField() {
    FieldDefinition def;
    def.name = "ANameLongerThanTwenty";
    def.title = def.name;
    return def;
}

const SaveCase kSaveCases[] = {
    {"PhotoNameACompoundFileCannotHold",
     [](WorkSession& s) {
         // A compound file element name must not contain a slash, so this photo can live in memory
         // but not in the file.
         s.Data().AddPhoto("river/bank", {1, 2});
     },
     "Unable to save images."},
    {"CellFieldNameTooLong",
     [](WorkSession& s) { s.Data().AddField(TableKind::Cell, LongNamedField(), 0); },
     "Unable to convert the profile data structure"},
    {"ProfileFieldNameTooLong",
     [](WorkSession& s) { s.Data().AddField(TableKind::Profile, LongNamedField(), 4); },
     "Unable to convert the sample data structure"},
    {"MoreSampleRowsThanCellTables",
     [](WorkSession& s) {
         // Both tables grow together and stay equal in length. The sample has 2 x 2 = 4 profiles,
         // so the fifth row has no cell table to go with it.
         s.Data().RawProfiles().AppendRow();
         s.Data().Profiles().AppendRow();
     },
     "FATAL ERROR: Profiles < Samples"},
    {"NoDataSessionComponent",
     [](WorkSession& s) { s.File().SetSessionFactory([] { return nullptr; }); },
     "Unable to create the data session object\nRe-install the application."},
};

INSTANTIATE_TEST_SUITE_P(Measurements, SaveErrors, ::testing::ValuesIn(kSaveCases),
                         [](const auto& p) { return std::string(p.param.title); });

TEST(SaveMeasurement, FolderThatDoesNotExistGivesTheCreationMessage) {
    RaisedLog log;
    WorkSession session(log.Channel());
    session.Reset();
    const std::string path = Path("no/such/folder/m.tds");
    EXPECT_FALSE(session.File().SaveMeasurement(path, false));
    EXPECT_EQ(
        std::vector<std::string>{Format("Error creating '%s', error code :%d", path, -2147287038) +
                                 "\nNo such file or directory"},
        log.Texts());
}

}  // namespace
}  // namespace tarvik
