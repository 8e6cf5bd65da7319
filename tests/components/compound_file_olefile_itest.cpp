// A file written by the storage layer, read by an independent reader (Debian's olefile).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "components/storage/compound_file.h"
#include "support/compound_file_sample.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// Returns what the command printed, read in pieces until fread gives 0 at the end of the output.
// If the pipe cannot be opened, the returned text says so, and the comparison in the test then
// fails with that message. The deleter runs pclose and its result is dropped, so a failing command
// shows only through its output.
std::string RunCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return "cannot run " + command;
    std::string output;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        output.append(buffer.data(), n);
    }
    return output;
}

// Rebuilds the sample tree as plain folders and files under "expected", then hands the compound
// file and that tree to the script. The script's whole output must equal the listing, so an extra,
// missing or reordered line fails the test.
TEST(CompoundFileOlefile, ReadsOurFileWithItsClassIdsAndStreams) {
    ASSERT_TRUE(fs::exists("/usr/bin/python3")) << "install with scripts/install-deps.sh";
    const fs::path path = test::TestPath("m.tds");
    test::WriteSampleFile(path);
    const fs::path expected = test::TestPath("expected");
    for (const test::SampleEntry& e : test::SampleEntries()) {
        if (e.kind == ElementKind::Storage) {
            fs::create_directories(expected / e.path);
        } else {
            test::WriteFileBytes(expected / e.path, test::PatternBytes(e.size, e.seed));
        }
    }

    // The closing 2>&1 sends error text into the same pipe, so a Python traceback ends up in the
    // failure message instead of being lost.
    const std::string output =
        RunCommand("/usr/bin/python3 '" + test::DataPath("olefile_list.py").string() + "' '" +
                   path.string() + "' '" + expected.string() + "' 2>&1");
    // Class ids in the usual GUID text: the first three groups are little-endian numbers,
    // so bytes 00 01 02 03 read "03020100".
    EXPECT_EQ(output,
              "sectors 512 64\n"
              "root 03020100-0504-0706-0809-0A0B0C0D0E0F\n"
              "stream CollectionUserJournal 0 same\n"
              "storage DataSession 13121110-1514-1716-1819-1A1B1C1D1E1F\n"
              "stream DataSession/Contents 5000 same\n"
              "storage DataSession/Inner F3F2F1F0-F5F4-F7F6-F8F9-FAFBFCFDFEFF\n"
              "stream DataSession/Inner/Deep 100 same\n"
              "stream Huge 8388611 same\n"
              "storage Images -\n"
              "stream Images/Big 1500001 same\n"
              "stream Images/Edge4095 4095 same\n"
              "stream Images/Edge4096 4096 same\n"
              "stream Images/Small 100 same\n");
}

}  // namespace
}  // namespace tarvik
