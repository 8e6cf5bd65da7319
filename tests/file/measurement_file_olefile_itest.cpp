// A measurement file read by an independent reader: Debian's olefile, with the example of the
// format document run as it stands.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "file/work_session.h"
#include "support/measurement_file_support.h"
#include "support/run_process.h"
#include "support/test_dir.h"
#include "test_data/measurement_file_sample.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// The Python block of the format document (the first, or the one after it).
std::string DocumentExample(int which = 0) {
    std::ifstream in(fs::path(TARVIK_SOURCE_DIR) / "docs" / "measurement-file-format.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const std::string open = "```python\n";
    auto start = doc.find(open);
    for (int i = 0; i < which && start != std::string::npos; ++i)
        start = doc.find(open, start + open.size());
    if (start == std::string::npos)
        return {};
    const auto end = doc.find("```", start + open.size());
    return doc.substr(start + open.size(), end - start - open.size());
}

TEST(MeasurementFileOlefile, ListsTheElementsAndTheDocumentExampleListsTheStations) {
    ASSERT_TRUE(fs::exists("/usr/bin/python3"));
    WorkSession session;
    BuildSampleMeasurement(session, {.stations = 3, .profilesPerStation = 4, .cells = 5});
    session.Data().Stations()[2].location = 12.25;
    const fs::path path = test::TestPath("river.tds");
    ASSERT_TRUE(session.File().SaveMeasurement(path.string(), false));

    const auto listing =
        test::RunProcess({"/usr/bin/python3", "-c",
                          "import olefile, sys\n"
                          "ole = olefile.OleFileIO(sys.argv[1])\n"
                          "for e in sorted(ole.listdir(streams=True, storages=True)):\n"
                          "    if len(e) == 1: print('/'.join(e), ole.get_type(e))\n"
                          "print(ole.getclsid('DataSession'))\n",
                          path.string()});
    ASSERT_EQ(0, listing.exit_code) << listing.err;
    EXPECT_EQ(
        "CollectionUserJournal 2\n"
        "DataSession 1\n"
        "Images 1\n"
        "StreamChecksums 2\n"
        "EAAB52F5-57DC-482B-B982-4164DCEBF07D\n",
        listing.out);

    const std::string example = DocumentExample();
    ASSERT_FALSE(example.empty());
    test::WriteFileBytes(test::TestPath("list_stations.py"), example);
    const auto stations = test::RunProcess(
        {"/usr/bin/python3", test::TestPath("list_stations.py").string(), path.string()});
    ASSERT_EQ(0, stations.exit_code) << stations.err;
    EXPECT_EQ(
        "station 1: profiles 0 to 3 at 0.5 m\n"
        "station 2: profiles 4 to 7 at 2.5 m\n"
        "station 3: profiles 8 to 11 at 12.25 m\n"
        "photo Site photo 1 306 bytes\n"
        "photo Site photo 2 356 bytes\n",
        stations.out);
}

// The checksum list read by the document's own reader, with Python's CRC-32: every stream of a
// saved file checks, and a changed one is named.
TEST(MeasurementFileOlefile, TheDocumentExampleChecksTheStreamChecksums) {
    ASSERT_TRUE(fs::exists("/usr/bin/python3"));
    WorkSession session;
    BuildSampleMeasurement(session, {.stations = 2, .profilesPerStation = 3, .cells = 4});
    const fs::path path = test::TestPath("river.tds");
    ASSERT_TRUE(session.File().SaveMeasurement(path.string(), false));
    const std::string example = DocumentExample(1);
    ASSERT_NE(example.find("StreamChecksums"), std::string::npos);
    test::WriteFileBytes(test::TestPath("check_streams.py"), example);

    const auto checked = test::RunProcess(
        {"/usr/bin/python3", test::TestPath("check_streams.py").string(), path.string()});
    ASSERT_EQ(0, checked.exit_code) << checked.err;
    EXPECT_EQ(checked.out.find("differs"), std::string::npos) << checked.out;
    EXPECT_EQ(checked.out.find("not listed"), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find(" streams checked\n"), std::string::npos) << checked.out;

    const fs::path changed = test::TestPath("changed.tds");
    test::RewriteCompoundFile(path, changed, [](const std::string& p, const std::string& bytes) {
        if (p != "Images/Site photo 1")
            return test::ElementEdit::Keep();
        return test::ElementEdit::Replace(bytes + "x");
    });
    const auto differs = test::RunProcess(
        {"/usr/bin/python3", test::TestPath("check_streams.py").string(), changed.string()});
    ASSERT_EQ(0, differs.exit_code) << differs.err;
    EXPECT_NE(differs.out.find("differs: Images/Site photo 1\n"), std::string::npos) << differs.out;
}

}  // namespace
}  // namespace tarvik
