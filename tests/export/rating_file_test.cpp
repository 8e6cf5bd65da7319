#include "export/rating_file.h"

#include <gtest/gtest.h>

#include "support/test_dir.h"

namespace tarvik {
namespace {

// Uses EXPECT_TRUE, since gtest's ASSERT macros cannot be used in a function that returns a value.
// A failed read is reported and the test goes on with whatever the table holds.
RatingTable Read(const std::string& bytes) {
    const auto path = test::TestPath("rating.txt");
    test::WriteFileBytes(path, bytes);
    RatingTable t;
    EXPECT_TRUE(ReadRatingFile(path, t));
    return t;
}

TEST(RatingFile, DataLineInFeetBecomesMetres) {
    const RatingTable t = Read("  12.50 = 345.6\r\n");
    ASSERT_EQ(t.stage.size(), 1u);
    EXPECT_NEAR(t.stage[0], 3.81, 1e-6);
    EXPECT_EQ(t.stage[0], 12.50 * 0.3047999902464003);
    EXPECT_NEAR(t.discharge[0], 9.786, 5e-4);
    EXPECT_EQ(t.discharge[0], 345.6 * 0.028316843873582898);
}

TEST(RatingFile, StationLinesAndIgnoredLines) {
    const RatingTable t = Read(
        "# //ADAPS rating table\r\n"
        "# //STATION NUMBER=\"01234567\"\r\n"
        "STATION NAME \"Demo Creek near Hill\"\r\n"
        "INDEP   SHIFT   DEP\r\n"
        "1.2e1 100\r\n"  // lower-case exponent: not a data line
        "2.0E1\t200\t9\r\n"
        "station name x\r\n");
    // The quotes are dropped and the name follows the fixed prefix after one space. The lower-case
    // "station name x" and the commented STATION NUMBER line add nothing.
    EXPECT_EQ(t.station, "Station Name: Demo Creek near Hill");
    ASSERT_EQ(t.stage.size(), 1u);
    EXPECT_EQ(t.stage[0], 20.0 * kRatingMetresPerFoot);
}

TEST(RatingFile, LineEndsAndTheLastLine) {
    // CR LF and bare LF both end lines; a last line without an end is not read.
    const RatingTable t = Read("1 10\r\n2 20\n3 30");
    ASSERT_EQ(t.stage.size(), 2u);
    EXPECT_EQ(t.discharge[1], 20 * kRatingCubicMetresPerCubicFoot);
    EXPECT_EQ(Read("").stage.size(), 0u);
    // The prefix is stored even when no station line matches.
    EXPECT_EQ(Read("no data here\r\n").station, "Station Name:");
}

TEST(RatingFile, ChunkBoundariesAndGrowth) {
    // 5000 data lines across many 1024-byte reads: each line once, one growth to 5120.
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += std::to_string(i) + " " + std::to_string(2 * i) + "\r\n";
    const RatingTable t = Read(bytes);
    // 5000 rows exceed the first capacity of 4096, which the one-row file at the end of this test
    // shows.
    ASSERT_EQ(t.stage.size(), 5000u);
    EXPECT_EQ(t.capacity, 5120);
    // The stride of 997 ends at row 4985, beyond row 4096, so rows stored after the growth are
    // compared too.
    for (int i = 0; i < 5000; i += 997) {
        EXPECT_EQ(t.stage[static_cast<std::size_t>(i)], i * kRatingMetresPerFoot);
        EXPECT_EQ(t.discharge[static_cast<std::size_t>(i)], 2 * i * kRatingCubicMetresPerCubicFoot);
    }
    EXPECT_EQ(Read("1 2\r\n").capacity, 4096);
}

TEST(RatingFile, OverlongLinesAreSkippedWithoutOverrun) {
    const std::string long_comment(300, 'x');
    const std::string long_data = "5 50" + std::string(300, ' ') + "\r\n";
    const std::string huge(5000, '#');
    const RatingTable t =
        Read("1 10\r\n" + long_comment + "\r\n" + long_data + huge + "\n2 20\r\n");
    ASSERT_EQ(t.stage.size(), 2u);
    EXPECT_EQ(t.stage[1], 2 * kRatingMetresPerFoot);
    // The three are the 300-character comment, the 304-character data line and the 5000 '#'
    // characters. The data line would parse if cut short, so its absence from stage shows that no
    // truncated part is used.
    EXPECT_EQ(t.skipped_long_lines, 3);
    // 259 characters still fit.
    EXPECT_EQ(Read("7 70" + std::string(255, ' ') + "\r\n").stage.size(), 1u);
}

TEST(RatingFile, MissingFileLeavesTheTableAlone) {
    RatingTable t;
    t.station = "kept";
    EXPECT_FALSE(ReadRatingFile(test::TestPath("none.txt"), t));
    EXPECT_EQ(t.station, "kept");
}

TEST(RatingFile, ManyStationLinesAppendEveryNameWithoutQuotes) {
    std::string bytes;
    constexpr int kLines = 100000;
    for (int i = 0; i < kLines; ++i)
        bytes += "STATION NAME \"N" + std::to_string(i % 10) + "\"\r\n";
    bytes += "1 2\r\n";
    const RatingTable t = Read(bytes);
    // Each line adds a space, 'N' and one digit, so the length is 13 + 3 x 100000 = 300013.
    EXPECT_EQ(t.station.size(), std::string("Station Name:").size() + 3u * kLines);
    EXPECT_EQ(t.station.find('"'), std::string::npos);
    EXPECT_EQ(t.station.substr(0, 22), "Station Name: N0 N1 N2");
    EXPECT_EQ(t.stage.size(), 1u);
}

TEST(RatingFile, AColumnHeaderNamesTheStageAndDischargeTokens) {
    // An agency export puts a shift between stage (INDEP) and discharge (DEP); a row whose
    // named columns hold no number is left out, not read from its neighbours.
    const RatingTable t = Read(
        "1 10\n"
        "INDEP\tSHIFT\tDEP\tSTOR\n"
        "16N\t16N\t16N\t1S\n"
        "2.0\t0.05\t200\t*\n"
        "3.0\t\t300\n"
        "4.0\t0.05\t400\n");
    ASSERT_EQ(t.stage.size(), 3u);
    EXPECT_EQ(t.discharge[0], 10 * kRatingCubicMetresPerCubicFoot);
    EXPECT_EQ(t.stage[1], 2.0 * kRatingMetresPerFoot);
    EXPECT_EQ(t.discharge[1], 200 * kRatingCubicMetresPerCubicFoot);
    EXPECT_EQ(t.discharge[2], 400 * kRatingCubicMetresPerCubicFoot);
}

TEST(RatingFile, OnlyRegularFilesAreRead) {
    RatingTable t;
    t.station = "kept";
    // /dev/zero never reports an end, so a reader that opened it like a file would not come back.
    EXPECT_FALSE(ReadRatingFile("/dev/zero", t));
    EXPECT_FALSE(ReadRatingFile(test::TestDir(), t));
    EXPECT_EQ(t.station, "kept");
}

}  // namespace
}  // namespace tarvik
