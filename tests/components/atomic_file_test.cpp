/*
 * Drives the atomic file writer against real folders and checks the target's bytes together with
 * the folder's listing, so that a leftover temporary shows as surely as wrong content. A save
 * fills a temporary beside the target and puts it in the target's place on commit; a save that is
 * killed leaves the old target and a temporary for a later save to clear. The tests disturb this
 * sequence by killing a forked child, overlapping two saves and planting look-alike names. Each
 * test uses folder names of its own, because the listings are compared whole.
 */
#include "components/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_dir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make listings
    // comparable. This also puts a temporary of m.tds at index 0 and m.tds itself after it, since
    // a dot sorts before a letter.
    std::sort(names.begin(), names.end());
    return names;
}

fs::path Folder(const std::string& name) {
    const fs::path folder = test::TestPath(name);
    fs::create_directories(folder);
    return folder;
}

// A process that dies while writing the new content: it writes half of it and is killed.
void KilledHalfWayThrough(const fs::path& target, const std::string& content) {
    // The writer has to be another process: SIGKILL cannot be caught and runs no destructors, so
    // the child's AtomicFile gets no chance to remove its temporary. Of 10000 bytes the child
    // writes the first 5000 and dies without a Commit.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        AtomicFile file;
        if (file.Open(target))
            file.Write(std::string_view(content).substr(0, content.size() / 2));
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Shows that the child died by a signal and did not exit. A failed ASSERT returns from this
    // helper alone, so the calling test would still go on.
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(AtomicFile, KilledWriterLeavesTheOldFileWholeAndTheNextSaveRemovesItsTemporary) {
    const fs::path folder = Folder("kill");
    const fs::path target = folder / "m.tds";
    ASSERT_TRUE(WriteFileAtomically(target, "old content"));
    KilledHalfWayThrough(target, std::string(10000, 'n'));
    EXPECT_EQ(test::ReadFileBytes(target), "old content");
    const auto first = Listing(folder);
    // The two entries are the target and the dead writer's temporary. The size is asserted, not
    // just expected, because first[0] is read next.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(IsTemporaryNameOf(first[0], "m.tds")) << first[0];

    // The next attempt, killed as well, still removes the first one's leftover.
    KilledHalfWayThrough(target, std::string(10000, 'n'));
    EXPECT_EQ(test::ReadFileBytes(target), "old content");
    const auto second = Listing(folder);
    ASSERT_EQ(second.size(), 2u);
    // There are still two entries but the temporary has another name: the second writer removed
    // the first leftover and then left its own.
    EXPECT_NE(second[0], first[0]);

    ASSERT_TRUE(WriteFileAtomically(target, "new content"));
    EXPECT_EQ(test::ReadFileBytes(target), "new content");
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"m.tds"});
}

TEST(AtomicFile, ATemporaryInUseIsLeftAlone) {
    const fs::path folder = Folder("busy");
    const fs::path target = folder / "m.tds";
    AtomicFile first;
    // The temporary is in use from here until Commit, so the clean-up done by the save in between
    // has to tell it from an abandoned one.
    ASSERT_TRUE(first.Open(target));
    ASSERT_TRUE(first.Write("first"));
    // Another save of the same file meanwhile neither removes nor disturbs it.
    ASSERT_TRUE(WriteFileAtomically(target, "second"));
    EXPECT_TRUE(fs::exists(first.temporary()));
    ASSERT_TRUE(first.Commit());
    // The later commit wins: "second" was the content until this commit replaced it.
    EXPECT_EQ(test::ReadFileBytes(target), "first");
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"m.tds"});
}

TEST(AtomicFile, OnlyThisFilesOwnTemporariesAreRemoved) {
    const fs::path folder = Folder("others");
    // A matching name is a dot, the target's name, .tmp- and exactly six letters or digits. These
    // names each break that pattern and must survive.
    const std::vector<std::string> kept = {
        ".m.tds.tmp-abcde",    // too short
        ".m.tds.tmp-abcdefg",  // too long
        ".m.tds.tmp-abc_ef",   // not a letter or digit
        "m.tds.tmp-abcdef",    // no leading dot
        ".m.tdsx.tmp-abcdef",  // another file's
        ".other.tds.tmp-abcdef", ".m.tds.bak-abcdef",
    };
    for (const auto& name : kept)
        test::WriteFileBytes(folder / name, "x");
    // Folder and Link00 are valid six-character endings, so these two names do match. They stay
    // because one is a directory and the other a symbolic link.
    fs::create_directory(folder / ".m.tds.tmp-Folder");
    fs::create_symlink(folder / ".other.tds.tmp-abcdef", folder / ".m.tds.tmp-Link00");
    test::WriteFileBytes(folder / ".m.tds.tmp-Ab3dE9", "stale");

    // Ten entries are in the folder by now, and the stale file ending in Ab3dE9 is the one that
    // goes.
    EXPECT_EQ(RemoveStaleTemporaries(folder / "m.tds"), 1);
    std::vector<std::string> expected = kept;
    expected.push_back(".m.tds.tmp-Folder");
    expected.push_back(".m.tds.tmp-Link00");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(folder), expected);
}

TEST(AtomicFile, TemporaryNames) {
    EXPECT_TRUE(IsTemporaryNameOf(".river.raw.tmp-a1B2c3", "river.raw"));
    EXPECT_FALSE(IsTemporaryNameOf(".river.raw.tmp-a1B2c3", "river.rpt"));
    EXPECT_FALSE(IsTemporaryNameOf(".river.raw.tmp-", "river.raw"));
    // Long names are cut to 200 bytes in the temporary's name.
    const std::string longName(230, 'n');
    // The temporary's name comes to 1 + 200 + 5 + 6 = 212 bytes; with the 230-byte name uncut it
    // would be 242.
    EXPECT_TRUE(IsTemporaryNameOf("." + std::string(200, 'n') + ".tmp-ZZZZZZ", longName));
    const fs::path target = Folder("long") / longName;
    ASSERT_TRUE(WriteFileAtomically(target, "x"));
    EXPECT_EQ(test::ReadFileBytes(target), "x");
}

TEST(AtomicFile, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    const fs::path folder = Folder("mode");
    // The umask belongs to the whole process, so it is put back right after the save. Mode 0666
    // without the bits of 027 is 0640, the mode expected below.
    const mode_t old_mask = ::umask(027);
    ASSERT_TRUE(WriteFileAtomically(folder / "new.conf", "a"));
    ::umask(old_mask);
    struct stat st {};
    ASSERT_EQ(::stat((folder / "new.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // 0604 is not what the usual umasks give a new file, so finding it after the second save shows
    // that the mode was taken over from the replaced file.
    ASSERT_EQ(::chmod((folder / "new.conf").c_str(), 0604), 0);
    ASSERT_TRUE(WriteFileAtomically(folder / "new.conf", "b"));
    ASSERT_EQ(::stat((folder / "new.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

TEST(AtomicFile, RefusesWhatIsNotARegularFile) {
    const fs::path folder = Folder("special");
    fs::create_directory(folder / "sub");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(folder / "sub", "x", &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos);
    EXPECT_FALSE(WriteFileAtomically(folder / "missing" / "m.tds", "x"));
    // Neither refusal leaves a temporary behind, and the missing folder is not created on the way.
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"sub"});
}

// A copy larger than any buffer, cached or written past the cache, replaces a read-only target
// whole and leaves no temporary; a source that cannot be read leaves the target as it was.
TEST(AtomicFile, CopyReplacesTheTargetWholeOrNotAtAll) {
    for (const CopyCaching caching : {CopyCaching::Cached, CopyCaching::Uncached}) {
        SCOPED_TRACE(caching == CopyCaching::Cached ? "cached" : "uncached");
        const fs::path folder =
            Folder(caching == CopyCaching::Cached ? "copy-cached" : "copy-uncached");
        // Nothing at all, a partial block, whole megabytes, and megabytes, a block and a tail.
        for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{2} << 20,
                                       (std::size_t{3} << 20) + 4096 + 17}) {
            std::string content(size, '\0');
            // The bytes start 0, 16, 32, 49, so a stretch left as zeros or shifted by a few bytes
            // would show in the comparison.
            for (std::size_t i = 0; i < content.size(); ++i)
                content[i] = static_cast<char>((i * 131) >> 3);
            ASSERT_TRUE(WriteFileAtomically(folder / "m.tds", content));
            ASSERT_TRUE(WriteFileAtomically(folder / "m.tvk", "old"));
            // The target's own mode must not stop its replacement, neither by the copy below nor
            // by the save of "old" in the next round.
            fs::permissions(folder / "m.tvk", fs::perms::owner_read);
            std::string why;
            ASSERT_TRUE(CopyFileAtomically(folder / "m.tds", folder / "m.tvk", &why, caching))
                << why;
            EXPECT_EQ(test::ReadFileBytes(folder / "m.tvk"), content) << size;
            EXPECT_EQ(Listing(folder), (std::vector<std::string>{"m.tds", "m.tvk"}));
        }
        // The baseline is what the last round left, 3149841 bytes, and the failed copy must not
        // change it.
        const std::string content = test::ReadFileBytes(folder / "m.tvk");
        std::string error;
        EXPECT_FALSE(CopyFileAtomically(folder / "gone.tds", folder / "m.tvk", &error, caching));
        EXPECT_NE(error.find("gone.tds"), std::string::npos);
        EXPECT_EQ(test::ReadFileBytes(folder / "m.tvk"), content);
        EXPECT_EQ(Listing(folder), (std::vector<std::string>{"m.tds", "m.tvk"}));
    }
}

}  // namespace
}  // namespace tarvik
