#include "components/storage/compound_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>

#include "components/storage/stream_checksums.h"
#include "support/compound_file_sample.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using test::PatternBytes;
using test::TestPath;

// The storage a "/"-separated path leads to, and the last name in it.
std::pair<StorageReader, std::string> Resolve(const StorageReader& root, const std::string& path) {
    // Opens one storage per slash and keeps the rest of the path: "DataSession/Inner/Deep" opens
    // DataSession, then Inner, and returns Inner with "Deep". A path without a slash gives back
    // the root and the path unchanged.
    StorageReader storage = root;
    std::string rest = path;
    for (auto slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/')) {
        storage = storage.OpenStorage(rest.substr(0, slash));
        rest = rest.substr(slash + 1);
    }
    return {storage, rest};
}

// Opens every storage and reads every stream below one; returns the number of bytes read.
std::uint64_t WalkAll(const StorageReader& storage) {
    // Recurses into storages with no depth limit of its own, so it ends only because the reader
    // yields a finite tree. A StorageError from any level passes through to the caller, which is
    // how the bad-input tests see damage that opening the file did not report.
    std::uint64_t total = 0;
    for (const Element& e : storage.Elements()) {
        if (e.kind == ElementKind::Storage) {
            (void)storage.OpenStorage(e.name).class_id();
            total += WalkAll(storage.OpenStorage(e.name));
        } else {
            total += storage.ReadStream(e.name).size();
        }
    }
    return total;
}

// Sorted because directory_iterator gives no fixed order. Entries of any name are included, so a
// leftover temporary shows up without the tests knowing what it is called.
std::vector<std::string> FolderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the action and returns the status of the StorageError it throws; other exceptions pass
// through and fail the test. When nothing is thrown, ADD_FAILURE has already marked the test as
// failed, so the InvalidState returned then cannot satisfy a test that expects InvalidState.
StorageStatus StatusOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const StorageError& e) {
        return e.storage_status();
    }
    ADD_FAILURE() << "no StorageError";
    return StorageStatus::InvalidState;
}

// An existing folder is accepted and not emptied. Each test passes a name of its own, so a
// FolderListing does not pick up files from another test.
fs::path FreshFolder(const std::string& name) {
    const fs::path folder = TestPath(name);
    fs::create_directories(folder);
    return folder;
}

// Covers the whole sample: class ids, names, kinds, sizes and contents of each entry, looked up
// through the storage that holds it.
TEST(CompoundFile, SampleFileReadsBackByteForByte) {
    const fs::path path = FreshFolder("sample") / "m.tds";
    test::WriteSampleFile(path);
    EXPECT_EQ(FolderListing(path.parent_path()), std::vector<std::string>{"m.tds"});

    const CompoundFileReader file = CompoundFileReader::Open(path);
    EXPECT_EQ(file.Root().class_id(), test::SampleRootClassId());
    // The entries include streams of 4095 and 4096 bytes, one on each side of the mini stream
    // limit. Huge, at 8388611 bytes, is more than the 109 FAT slots of the header can map (109 *
    // 128 * 512 = 7143424), so it needs FAT sectors listed outside the header.
    for (const test::SampleEntry& e : test::SampleEntries()) {
        SCOPED_TRACE(e.path);
        const auto [storage, name] = Resolve(file.Root(), e.path);
        const std::optional<Element> found = storage.Find(name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, name);
        EXPECT_EQ(found->kind, e.kind);
        if (e.kind == ElementKind::Storage) {
            EXPECT_EQ(storage.OpenStorage(name).class_id(), e.class_id);
            EXPECT_EQ(storage.OpenStorage(name).name(), name);
        } else {
            EXPECT_EQ(found->size, e.size);
            const std::string bytes = storage.ReadStream(name);
            ASSERT_EQ(bytes.size(), e.size);
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of stream
            // data.
            EXPECT_TRUE(bytes == PatternBytes(e.size, e.seed));
        }
    }
}

TEST(CompoundFile, WritesVersionThreeHeaderWith512ByteSectors) {
    const fs::path path = FreshFolder("header") / "m.tds";
    test::WriteSampleFile(path);
    const std::string bytes = test::ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 512u);
    // Reads a little-endian 16-bit field: bytes 09 00 give 9. The casts to unsigned char matter
    // where char is signed, since a byte such as 0xFE would otherwise widen to a negative number
    // and set the upper bits. The two shifts are powers of two: 1 << 9 is 512 and 1 << 6 is 64.
    const auto u16 = [&bytes](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_EQ(u16(0x1A), 3u);  // major version
    EXPECT_EQ(u16(0x1E), 9u);  // sector shift: 512
    EXPECT_EQ(u16(0x20), 6u);  // mini sector shift: 64
    // The header takes the first 512 bytes, and what follows must be whole sectors.
    EXPECT_EQ((bytes.size() - 512) % 512, 0u);
}

TEST(CompoundFile, EnumeratesElementsOfEachStorage) {
    const fs::path path = FreshFolder("list") / "m.tds";
    test::WriteSampleFile(path);
    const CompoundFileReader file = CompoundFileReader::Open(path);

    std::vector<std::string> listed;
    for (const Element& e : file.Root().Elements()) {
        // Storages report size 0, and the "/" or ":" in the text tells them from an empty stream
        // such as CollectionUserJournal. Streams inside DataSession or Images must not appear
        // here, as Elements lists direct children.
        listed.push_back(e.name + (e.kind == ElementKind::Storage ? "/" : ":") +
                         std::to_string(e.size));
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"CollectionUserJournal:0", "DataSession/0",
                                                "Huge:8388611", "Images/0"}));

    const StorageReader images = file.Root().OpenStorage("Images");
    std::vector<std::string> photos;
    for (const Element& e : images.Elements())
        photos.push_back(e.name);
    std::sort(photos.begin(), photos.end());
    EXPECT_EQ(photos, (std::vector<std::string>{"Big", "Edge4095", "Edge4096", "Small"}));
    // The terms are Contents, Deep, Small, Edge4095, Edge4096, Big and Huge, 9902003 bytes
    // together. The empty CollectionUserJournal adds nothing.
    EXPECT_EQ(WalkAll(file.Root()), 5000u + 100 + 100 + 4095 + 4096 + 1500001 + 8388611);
}

TEST(CompoundFile, LooksUpNamesWithoutRegardToCaseAndByKind) {
    const fs::path path = FreshFolder("lookup") / "m.tds";
    test::WriteSampleFile(path);
    // The CompoundFileReader is a temporary that is gone after this statement, so the
    // StorageReader must keep the file's data reachable by itself. Many tests below depend on
    // that.
    const StorageReader root = CompoundFileReader::Open(path).Root();

    ASSERT_TRUE(root.Find("images"));
    EXPECT_EQ(root.Find("images")->name, "Images");
    EXPECT_EQ(root.OpenStorage("DATASESSION").ReadStream("contents"), PatternBytes(5000, 1));
    EXPECT_FALSE(root.Find("Missing"));
    // A prefix of an existing name is not a match.
    EXPECT_FALSE(root.Find("Image"));

    // Opening an element as the wrong kind fails like a missing one.
    EXPECT_EQ(StatusOf([&] { root.OpenStorage("Huge"); }), StorageStatus::NotFound);
    EXPECT_EQ(StatusOf([&] { root.ReadStream("Images"); }), StorageStatus::NotFound);
    EXPECT_EQ(StatusOf([&] { root.ReadStream("Missing"); }), StorageStatus::NotFound);
    EXPECT_EQ(StatusOf([&] { root.OpenStorage("Missing"); }), StorageStatus::NotFound);
}

TEST(CompoundFile, StreamWrittenInPiecesAcrossTheMiniStreamLimit) {
    // The pieces are 1000 bytes long, so the fifth write takes the stream from 4000 to 5000 bytes,
    // past the 4096-byte limit. What was written while the stream was small must still come out in
    // order in front of the rest.
    const fs::path path = FreshFolder("pieces") / "m.tds";
    const std::string whole = PatternBytes(10000, 9);
    {
        CompoundFileWriter file = CompoundFileWriter::Create(path);
        StreamWriter& stream = file.Root().CreateStream("Photo");
        for (std::size_t at = 0; at < whole.size(); at += 1000)
            stream.Write(whole.substr(at, 1000));
        EXPECT_EQ(stream.size(), whole.size());
        // Photo has to be closed before "After" can be written, because one stream may be open at
        // a time. The reference stays usable after Close, if only to ask is_open.
        stream.Close();
        EXPECT_FALSE(stream.is_open());
        file.Root().WriteStream("After", "x");
        file.Commit();
    }
    const StorageReader root = CompoundFileReader::Open(path).Root();
    EXPECT_TRUE(root.ReadStream("Photo") == whole);
    EXPECT_EQ(root.ReadStream("After"), "x");
}

// Pieces of any size, across sectors and the mini-stream limit, give the stream's bytes; the
// checksum of a stream read only in part is that of its whole content.
TEST(CompoundFile, StreamReadInPiecesAndItsChecksum) {
    const fs::path path = FreshFolder("read-pieces") / "m.tds";
    const std::string big = PatternBytes(70000, 3);
    const std::string small = PatternBytes(3000, 4);
    {
        CompoundFileWriter file = CompoundFileWriter::Create(path);
        file.Root().CreateStorage("Tables").WriteStream("Values", big);
        file.Root().WriteStream("Small", small);
        file.Commit();
    }
    const StorageReader root = CompoundFileReader::Open(path).Root();
    const StorageReader tables = root.OpenStorage("Tables");
    StreamReader in = tables.OpenStream("Values");
    ASSERT_EQ(in.size(), big.size());
    std::string got;
    for (std::size_t n : {1u, 511u, 4096u, 65000u}) {
        std::string piece(n, '\0');
        in.Read(piece.data(), n);
        got += piece;
    }
    EXPECT_EQ(got, big.substr(0, got.size()));
    EXPECT_EQ(in.left(), big.size() - got.size());
    std::string tail(in.left() + 1, '\0');
    EXPECT_EQ(StatusOf([&] { in.Read(tail.data(), tail.size()); }), StorageStatus::Damaged);

    const StreamChecksum whole = tables.Checksum("Values");
    EXPECT_EQ(whole.path, "Tables/Values");
    EXPECT_EQ(whole.size, big.size());
    EXPECT_EQ(whole.crc, Crc32(big));
    EXPECT_EQ(root.ReadStream("Small"), small);
    EXPECT_EQ(root.Checksum("Small").crc, Crc32(small));  // as read whole before
    EXPECT_EQ(StatusOf([&] { root.OpenStream("Tables"); }), StorageStatus::NotFound);
}

// A commit with no elements still produces a readable file, whose root has its fixed name and an
// all-zero class id.
TEST(CompoundFile, EmptyFileHasOnlyTheRoot) {
    const fs::path path = FreshFolder("empty") / "m.tds";
    CompoundFileWriter file = CompoundFileWriter::Create(path);
    file.Commit();
    const CompoundFileReader reader = CompoundFileReader::Open(path);
    EXPECT_TRUE(reader.Root().Elements().empty());
    EXPECT_EQ(reader.Root().class_id(), ClassId{});
    EXPECT_EQ(reader.Root().name(), "Root Entry");
}

TEST(CompoundFile, ElementNamesFollowTheFormatRules) {
    // The limit is 31 UTF-16 units, which with a terminator fill the 64-byte name field of a
    // directory entry. The two strings below separate units from bytes and characters: 31 accents
    // are 62 UTF-8 bytes but 31 units and pass, while 16 clefs are just 16 characters but 32 units
    // and fail.
    const std::string max31(31, 'n');
    const std::string e_acute = "\xC3\xA9";       // one UTF-16 unit, two UTF-8 bytes
    const std::string clef = "\xF0\x9D\x84\x9E";  // two UTF-16 units
    std::string accents31;
    for (int i = 0; i < 31; ++i)
        accents31 += e_acute;
    std::string clefs16;
    for (int i = 0; i < 16; ++i)
        clefs16 += clef;

    struct Case {
        std::string name;
        bool accepted;
    };
    // The name with an embedded zero is built with an explicit length of 3; from the literal alone
    // it would be "a", a valid name. The last case is not valid UTF-8. A leading control
    // character, as in "\x05SummaryInformation", is accepted.
    const std::vector<Case> cases = {
        {max31, true},
        {accents31, true},
        {"\x05SummaryInformation", true},
        {"Site photo 1.jpg", true},
        {"", false},
        {max31 + "n", false},
        {accents31 + e_acute, false},
        {clefs16, false},
        {"a/b", false},
        {"a\\b", false},
        {"a:b", false},
        {"a!b", false},
        {std::string("a\0b", 3), false},
        {"bad\xFF", false},
    };
    const fs::path path = FreshFolder("names") / "m.tds";
    CompoundFileWriter file = CompoundFileWriter::Create(path);
    std::vector<std::string> accepted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            // The stream holds its own name, so reading it back later proves that the name leads
            // to its own element and not to a neighbour.
            EXPECT_NO_THROW(file.Root().WriteStream(c.name, c.name));
            accepted.push_back(c.name);
        } else {
            EXPECT_EQ(StatusOf([&] { file.Root().WriteStream(c.name, "x"); }),
                      StorageStatus::InvalidName);
            EXPECT_EQ(StatusOf([&] { file.Root().CreateStorage(c.name); }),
                      StorageStatus::InvalidName);
        }
    }
    // A refused name leaves the writer usable.
    file.Commit();
    const StorageReader root = CompoundFileReader::Open(path).Root();
    // The count would be higher if a refused call had left an entry behind.
    EXPECT_EQ(root.Elements().size(), accepted.size());
    for (const std::string& name : accepted)
        EXPECT_EQ(root.ReadStream(name), name);
}

TEST(CompoundFile, RefusesDuplicateNamesWithoutRegardToCase) {
    const fs::path path = FreshFolder("dup") / "m.tds";
    CompoundFileWriter file = CompoundFileWriter::Create(path);
    file.Root().WriteStream("Photo", "first");
    EXPECT_EQ(StatusOf([&] { file.Root().WriteStream("PHOTO", "second"); }),
              StorageStatus::AlreadyExists);
    // Streams and storages of one parent share a single set of names, so a storage cannot take the
    // name of a stream either.
    EXPECT_EQ(StatusOf([&] { file.Root().CreateStorage("photo"); }), StorageStatus::AlreadyExists);
    // The same name in another storage is a different element.
    file.Root().CreateStorage("Images").WriteStream("Photo", "inner");
    file.Commit();
    const StorageReader root = CompoundFileReader::Open(path).Root();
    // The refused second write must not have touched the first stream's bytes.
    EXPECT_EQ(root.ReadStream("Photo"), "first");
    EXPECT_EQ(root.OpenStorage("Images").ReadStream("Photo"), "inner");
    EXPECT_EQ(root.Elements().size(), 2u);
}

TEST(CompoundFile, OneStreamOpenAtATime) {
    const fs::path path = FreshFolder("one") / "m.tds";
    CompoundFileWriter file = CompoundFileWriter::Create(path);
    StreamWriter& first = file.Root().CreateStream("First");
    first.Write(PatternBytes(6000, 1));
    // The open stream blocks a second one, even under another name.
    EXPECT_EQ(StatusOf([&] { file.Root().CreateStream("Second"); }), StorageStatus::InvalidState);
    // Storages may still be made meanwhile.
    file.Root().CreateStorage("Folder");
    first.Close();
    // Writing to a closed stream is an error; the bytes are not silently dropped.
    EXPECT_EQ(StatusOf([&] { first.Write("more"); }), StorageStatus::InvalidState);
    // Succeeds with the name refused above, so that refusal must not have reserved "Second";
    // otherwise this would be AlreadyExists.
    StreamWriter& second = file.Root().CreateStream("Second");
    second.Write(PatternBytes(7000, 2));
    file.Commit();  // closes the open stream
    const StorageReader root = CompoundFileReader::Open(path).Root();
    EXPECT_TRUE(root.ReadStream("First") == PatternBytes(6000, 1));
    EXPECT_TRUE(root.ReadStream("Second") == PatternBytes(7000, 2));
}

TEST(CompoundFile, WriterRefusesEverythingAfterCommit) {
    const fs::path path = FreshFolder("after") / "m.tds";
    CompoundFileWriter file = CompoundFileWriter::Create(path);
    // Taken before the commit, so the calls below go through a reference the caller already held
    // and not through a fresh Root call.
    StorageWriter& root = file.Root();
    file.Commit();
    EXPECT_EQ(StatusOf([&] { file.Commit(); }), StorageStatus::InvalidState);
    EXPECT_EQ(StatusOf([&] { root.WriteStream("Late", "x"); }), StorageStatus::InvalidState);
    EXPECT_EQ(StatusOf([&] { root.SetClassId(ClassId{}); }), StorageStatus::InvalidState);
    // Moving leaves the first object without a file to write. Its Root must then report
    // InvalidState instead of reaching for state it has handed over.
    CompoundFileWriter moved = std::move(file);
    EXPECT_EQ(StatusOf([&] { file.Root(); }), StorageStatus::InvalidState);  // NOLINT
    // None of the refused calls may have changed the file that was committed.
    EXPECT_TRUE(CompoundFileReader::Open(path).Root().Elements().empty());
}

TEST(CompoundFile, NothingAppearsWithoutCommit) {
    const fs::path folder = FreshFolder("nocommit");
    {
        // The inner scope ends without Commit, so the writer's destructor has to remove the
        // temporary. The listing inside the scope proves that there was one to remove, in the same
        // folder as the target.
        CompoundFileWriter file = CompoundFileWriter::Create(folder / "m.tds");
        file.Root().WriteStream("Big", PatternBytes(200000, 1));
        EXPECT_EQ(FolderListing(folder).size(), 1u);  // the temporary, while writing
    }
    EXPECT_TRUE(FolderListing(folder).empty());
}

TEST(CompoundFile, OldFileStaysUntilCommitAndKeepsItsPermissions) {
    const fs::path folder = FreshFolder("replace");
    const fs::path path = folder / "m.tds";
    test::WriteFileBytes(path, "previous");
    // A mode unlike the usual defaults, so that keeping it cannot be a coincidence.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    CompoundFileWriter file = CompoundFileWriter::Create(path);
    file.Root().WriteStream("New", PatternBytes(50000, 3));
    // The new data is already with the writer here, yet the path must still show the old contents.
    EXPECT_EQ(test::ReadFileBytes(path), "previous");
    file.Commit();
    EXPECT_EQ(FolderListing(folder), std::vector<std::string>{"m.tds"});
    EXPECT_TRUE(CompoundFileReader::Open(path).Root().ReadStream("New") == PatternBytes(50000, 3));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permission bits, including set-id and
    // sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(CompoundFile, ReplacesTheFileALinkPointsAt) {
    const fs::path folder = FreshFolder("link");
    test::WriteFileBytes(folder / "real.tds", "previous");
    // The link target is relative, so it has to be resolved from the link's own folder and not
    // from the working directory of the process.
    fs::create_symlink("real.tds", folder / "link.tds");
    CompoundFileWriter file = CompoundFileWriter::Create(folder / "link.tds");
    file.Root().WriteStream("New", "bytes");
    file.Commit();
    // Putting the new file in place of the link itself would leave a regular file here and the old
    // bytes in real.tds.
    EXPECT_TRUE(fs::is_symlink(folder / "link.tds"));
    EXPECT_EQ(CompoundFileReader::Open(folder / "real.tds").Root().ReadStream("New"), "bytes");
    EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"link.tds", "real.tds"}));
}

TEST(CompoundFile, SaveFailingHalfWayLeavesOldFileAndNoTemporary) {
    const fs::path folder = FreshFolder("halfway");
    const fs::path path = folder / "m.tds";
    test::WriteSampleFile(path);
    const std::string before = test::ReadFileBytes(path);

    // A real write failure: the process may not write files beyond 256 KiB.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
    // Just the soft limit is lowered, so it can be raised again without privileges. The sample
    // file, which is larger than the limit, had to be written before this point.
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // 262144 bytes, while the first stream alone has 1048576, so the failure comes partway through
    // the save, whether in a write or in Commit.
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept outside the scope so that the error is examined after the writer has been destroyed and
    // the limit put back.
    std::optional<StorageError> failure;
    {
        CompoundFileWriter file = CompoundFileWriter::Create(path);
        try {
            file.Root().CreateStorage("Images").WriteStream("Big", PatternBytes(1 << 20, 4));
            file.Root().WriteStream("More", PatternBytes(1 << 20, 5));
            file.Commit();
        } catch (const StorageError& e) {
            failure = e;
        }
        // After a failed write the writer is finished: a later Commit must refuse, as it would
        // otherwise put an incomplete file in place of the old one.
        if (failure) {
            EXPECT_EQ(StatusOf([&] { file.Commit(); }), StorageStatus::InvalidState);
        }
    }
    // Put back before the checks on the result, since a failing ASSERT leaves the test at once and
    // later tests in this process would inherit the limit.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old_limit), 0);

    ASSERT_TRUE(failure);
    // Hitting the file size limit is reported with the same status as a full disk.
    EXPECT_EQ(failure->storage_status(), StorageStatus::DiskFull);
    EXPECT_EQ(failure->status(), ComponentStatus::Io);
    EXPECT_EQ(failure->code(), -2147286928);  // 0x80030070
    EXPECT_TRUE(test::ReadFileBytes(path) == before);
    EXPECT_EQ(FolderListing(folder), std::vector<std::string>{"m.tds"});
    EXPECT_NO_THROW(WalkAll(CompoundFileReader::Open(path).Root()));
}

TEST(CompoundFile, SaveAbandonedByAnErrorLeavesOldFile) {
    const fs::path folder = FreshFolder("abandon");
    const fs::path path = folder / "m.tds";
    test::WriteFileBytes(path, "previous");
    try {
        CompoundFileWriter file = CompoundFileWriter::Create(path);
        file.Root().WriteStream("Part", PatternBytes(300000, 1));
        // At 44 characters the name is refused, and the exception skips Commit. Unwinding destroys
        // the writer before the handler runs, so the temporary must be gone by the time the folder
        // is listed.
        file.Root().WriteStream("a name far longer than thirty-one characters", "x");
        file.Commit();
    } catch (const StorageError& e) {
        EXPECT_EQ(e.storage_status(), StorageStatus::InvalidName);
    }
    EXPECT_EQ(test::ReadFileBytes(path), "previous");
    EXPECT_EQ(FolderListing(folder), std::vector<std::string>{"m.tds"});
}

TEST(CompoundFile, CreateFailsCleanly) {
    const fs::path folder = FreshFolder("create");
    fs::create_directories(folder / "a-folder");
    EXPECT_EQ(StatusOf([&] { CompoundFileWriter::Create(folder / "missing" / "m.tds"); }),
              StorageStatus::NotFound);
    // A folder as the target is refused at Create, before data is written.
    EXPECT_EQ(StatusOf([&] { CompoundFileWriter::Create(folder / "a-folder"); }),
              StorageStatus::AccessDenied);
    // Neither failed Create may leave a temporary beside the target.
    EXPECT_EQ(FolderListing(folder), std::vector<std::string>{"a-folder"});
}

// The offset of the directory entry whose name is given (its UTF-16 name starts the entry).
std::size_t DirectoryEntryOffset(const std::string& file, const std::string& ascii_name) {
    // Widens the name to UTF-16 by adding a zero byte after each character, so "Note" becomes 4E
    // 00 6F 00 74 00 65 00. The two zero bytes searched after it keep a longer name with the same
    // start from matching. Entries are 128 bytes and the header is four times that, so a real
    // entry lies at a multiple of 128. Just the first match is considered; if it is not aligned,
    // the result is npos.
    std::string utf16;
    for (char c : ascii_name) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::size_t at = file.find(utf16 + std::string(2, '\0'));
    return at != std::string::npos && at % 128 == 0 ? at : std::string::npos;
}

// Overwrites four existing bytes, lowest first: 20900 is 0x51A4 and becomes A4 51 00 00. The
// string is not extended, so at + 3 must lie inside it.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(CompoundFile, BadInputsFailWithAStatus) {
    const fs::path folder = FreshFolder("bad");
    const fs::path sample = folder / "sample.tds";
    {
        CompoundFileWriter file = CompoundFileWriter::Create(sample);
        file.Root().CreateStorage("Images").WriteStream("Photo", PatternBytes(20000, 1));
        file.Root().WriteStream("Note", PatternBytes(300, 2));
        file.Commit();
    }
    const std::string good = test::ReadFileBytes(sample);
    const std::size_t photo = DirectoryEntryOffset(good, "Photo");
    const std::size_t note = DirectoryEntryOffset(good, "Note");
    ASSERT_NE(photo, std::string::npos);
    ASSERT_NE(note, std::string::npos);

    // Patches a copy, so each case differs from the good file in one 32-bit field.
    const auto with = [&good](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        PutU32(bytes, at, value);
        return bytes;
    };
    struct Case {
        std::string label;
        std::string bytes;
        StorageStatus status;
    };
    // In the header, 0x30 is the first directory sector and 0x4C the first FAT sector. The write
    // at 0x1C repeats the byte order mark FE FF and changes the sector shift after it to 30. In an
    // entry, 0x74 is the start sector and 0x78 the size. Photo's 20000 bytes take 40 sectors,
    // which hold 20480; a stated 20900 needs a 41st that its chain does not have.
    const std::vector<Case> cases = {
        {"empty", "", StorageStatus::NotCompoundFile},
        {"text", "Station 1, 0.35 m/s\r\n", StorageStatus::NotCompoundFile},
        {"signature only", good.substr(0, 8), StorageStatus::Damaged},
        {"header only", good.substr(0, 512), StorageStatus::Damaged},
        {"half", good.substr(0, good.size() / 2), StorageStatus::Damaged},
        {"last sector cut", good.substr(0, good.size() - 512), StorageStatus::Damaged},
        {"sector shift 30", with(0x1C, 0x001EFFFE), StorageStatus::Damaged},
        {"sector table beyond the end", with(0x4C, 0x00FFFFFF), StorageStatus::Damaged},
        {"directory beyond the end", with(0x30, 0x00FFFFFF), StorageStatus::Damaged},
        // An entry stating more bytes than the file holds is left out: the element is missing.
        {"huge stream size", with(photo + 0x78, 0x7FFFFFF0), StorageStatus::NotFound},
        {"stream size past its chain", with(photo + 0x78, 20900), StorageStatus::Damaged},
        {"mini stream size huge", with(note + 0x78, 0xFFFFFFF0), StorageStatus::NotFound},
        {"stream starts beyond the end", with(photo + 0x74, 0x00FFFFFF), StorageStatus::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = folder / "case.tds";
        test::WriteFileBytes(path, c.bytes);
        // WalkAll alone would pass when an entry has been left out of the listing, so the two
        // streams are also read by name, which then gives NotFound.
        const auto read_all = [](const CompoundFileReader& file) {
            WalkAll(file.Root());
            file.Root().OpenStorage("Images").ReadStream("Photo");
            file.Root().ReadStream("Note");
        };
        EXPECT_EQ(StatusOf([&] { read_all(CompoundFileReader::Open(path)); }), c.status);
        // Reading from memory must give the same status as reading from a path.
        EXPECT_EQ(StatusOf([&] { read_all(CompoundFileReader::FromBytes(c.bytes)); }), c.status);
    }
}

// A compound file of n empty streams in the root, chained through their right siblings the
// way libgsf writes a storage; next_of_last links the last entry onward and dir_loop makes the
// directory's sector chain return to its start.
std::string ChainedDirectoryFile(std::uint32_t n, std::uint32_t next_of_last = 0xFFFFFFFF,
                                 bool dir_loop = false) {
    // Four entries fit in a sector, rounded up: n = 300 gives 301 entries and 76 sectors. The FAT
    // has 128 slots per sector and must also describe its own sectors, so its size is raised until
    // both fit. For 76 directory sectors one is enough; for 2049 it takes 17.
    const std::uint32_t dir_sectors = ((n + 1) * 128 + 511) / 512;
    std::uint32_t fat_sectors = 1;
    while (dir_sectors + fat_sectors > fat_sectors * 128)
        ++fat_sectors;
    std::string header(512, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    const auto put16 = [](std::string& b, std::size_t at, unsigned v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8);
    };
    put16(header, 0x18, 0x3E);
    put16(header, 0x1A, 3);
    put16(header, 0x1C, 0xFFFE);
    put16(header, 0x1E, 9);
    put16(header, 0x20, 6);
    // Must agree with the number of slots filled at 0x4C below. The two 0xFFFFFFFE values that
    // follow say that there is no mini FAT and no further list of FAT sectors.
    PutU32(header, 0x2C, fat_sectors);
    PutU32(header, 0x30, 0);  // the directory starts at sector 0
    PutU32(header, 0x38, 0x1000);
    PutU32(header, 0x3C, 0xFFFFFFFE);
    PutU32(header, 0x44, 0xFFFFFFFE);
    // The 109 slots end exactly at the end of the header: 0x4C + 109 * 4 = 512. FAT sectors come
    // right after the directory, so slot i names sector dir_sectors + i. The builder therefore
    // works for up to 109 FAT sectors.
    for (std::uint32_t i = 0; i < 109; ++i) {
        PutU32(header, 0x4C + 4 * i, i < fat_sectors ? dir_sectors + i : 0xFFFFFFFF);
    }
    // Zero fill gives the high bytes of the names, stream sizes of 0, and type 0, meaning unused,
    // for the spare entries in the last sector. With n = 300 there are 304 places and 3 stay
    // unused.
    std::string directory(dir_sectors * 512, '\0');
    const auto entry = [&directory](std::uint32_t id, const std::string& name, unsigned type,
                                    std::uint32_t right, std::uint32_t child) {
        std::string& d = directory;
        const std::size_t at = id * 128;
        for (std::size_t i = 0; i < name.size(); ++i)
            d[at + 2 * i] = name[i];
        // The name length is in bytes and counts the terminator: "Root Entry" gives 2 * 11 = 22.
        d[at + 0x40] = static_cast<char>(2 * (name.size() + 1));
        d[at + 0x42] = static_cast<char>(type);
        d[at + 0x43] = 1;
        // No left sibling, so the entries form one long chain to the right instead of a balanced
        // tree.
        PutU32(d, at + 0x44, 0xFFFFFFFF);
        PutU32(d, at + 0x48, right);
        PutU32(d, at + 0x4C, child);
        PutU32(d, at + 0x74, 0xFFFFFFFE);
    };
    // Type 5 is the root and type 2 a stream. The root's child is entry 1, from which the others
    // are reached through their right links.
    entry(0, "Root Entry", 5, 0xFFFFFFFF, n > 0 ? 1 : 0xFFFFFFFF);
    for (std::uint32_t i = 1; i <= n; ++i) {
        entry(i, "s" + std::to_string(i), 2, i < n ? i + 1 : next_of_last, 0xFFFFFFFF);
    }
    std::string fat;
    // With 76 directory sectors, slots 0 to 74 point to the next sector, slot 75 ends the chain or
    // returns to 0 when dir_loop is set, slot 76 marks the FAT's own sector, and the rest are
    // free.
    for (std::uint32_t i = 0; i < fat_sectors * 128; ++i) {
        std::uint32_t value = 0xFFFFFFFF;
        if (i + 1 < dir_sectors)
            value = i + 1;
        if (i + 1 == dir_sectors)
            value = dir_loop ? 0 : 0xFFFFFFFE;
        if (i >= dir_sectors && i < dir_sectors + fat_sectors)
            value = 0xFFFFFFFD;
        std::string word(4, '\0');
        PutU32(word, 0, value);
        fat += word;
    }
    // Sector k starts at byte 512 * (k + 1), so this order is what makes the sector numbers above
    // correct.
    return header + directory + fat;
}

TEST(CompoundFile, DirectoryShapesThatWouldExhaustTheReader) {
    // The builder itself makes a readable file.
    const CompoundFileReader small = CompoundFileReader::FromBytes(ChainedDirectoryFile(300));
    EXPECT_EQ(small.Root().Elements().size(), 300u);
    EXPECT_EQ(small.Root().ReadStream("s300"), "");

    struct Case {
        std::string label;
        std::string bytes;
        StorageStatus status;
    };
    // The first file is well formed and merely has one element too many. In the second, 41 entries
    // take 11 sectors, and sector 10 leads back to sector 0.
    const std::vector<Case> cases = {
        {"chain deeper than the limit", ChainedDirectoryFile(kMaxElements + 1),
         StorageStatus::TooLarge},
        {"directory sector chain loops", ChainedDirectoryFile(40, 0xFFFFFFFF, true),
         StorageStatus::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Opening and walking share one action, so the status counts whichever of them reports it.
        EXPECT_EQ(StatusOf([&] { WalkAll(CompoundFileReader::FromBytes(c.bytes).Root()); }),
                  c.status);
    }
    // A sibling link back to the first entry is cut where it loops.
    const CompoundFileReader looped = CompoundFileReader::FromBytes(ChainedDirectoryFile(40, 1));
    // Entry 40 links back to entry 1, yet each element is listed once.
    EXPECT_EQ(looped.Root().Elements().size(), 40u);
}

// Two entries whose names read the same would both be listed, and reading by name would give
// the first one's bytes for both: the storage is refused instead.
TEST(CompoundFile, RefusesAStorageWithTwoEntriesOfOneName) {
    const std::string good = ChainedDirectoryFile(2);
    ASSERT_EQ(CompoundFileReader::FromBytes(good).Root().Elements().size(), 2u);
    const std::size_t second = 512 + 2 * 128;  // the directory starts at sector 0
    ASSERT_EQ(good.substr(second, 4), std::string("s\0"
                                                  "2\0",
                                                  4));
    for (const std::string name : {"s1", "S1"}) {
        SCOPED_TRACE(name);
        std::string bytes = good;
        bytes[second] = name[0];
        bytes[second + 2] = name[1];
        EXPECT_EQ(StatusOf([&] { WalkAll(CompoundFileReader::FromBytes(bytes).Root()); }),
                  StorageStatus::Damaged);
    }
}

TEST(CompoundFile, WriterStopsAtTheElementLimitAndTheResultReadsBack) {
    const fs::path path = FreshFolder("limit") / "m.tds";
    CompoundFileWriter file = CompoundFileWriter::Create(path);
    std::size_t written = 0;
    // Starts with a value the check below rejects, so a run in which no limit is hit fails.
    StorageStatus refused = StorageStatus::InvalidState;
    try {
        // The loops ask for 64 * 128 = 8192 elements. The first 63 storages with their streams use
        // 8064, and S63 with 126 streams brings the count to 8191, so the very last stream is the
        // one refused.
        for (int s = 0; s < 64; ++s) {
            StorageWriter& storage = file.Root().CreateStorage("S" + std::to_string(s));
            ++written;
            for (int i = 0; i < 127; ++i) {
                storage.WriteStream("E" + std::to_string(i), "");
                // Counted after the call returns, so the refused element is not included.
                ++written;
            }
        }
    } catch (const StorageError& e) {
        refused = e.storage_status();
    }
    EXPECT_EQ(refused, StorageStatus::TooLarge);
    EXPECT_EQ(written, kMaxElements);
    // Reaching the limit does not spoil the writer: what was accepted can still be committed.
    file.Commit();
    const CompoundFileReader reader = CompoundFileReader::Open(path);
    EXPECT_EQ(reader.Root().Elements().size(), 64u);
    EXPECT_EQ(reader.Root().OpenStorage("S63").Elements().size(), 126u);
}

TEST(CompoundFile, OpenRefusesWhatIsNotAFile) {
    const fs::path folder = FreshFolder("notfile");
    // A plain open of a FIFO for reading waits for a writer, and there is none here, so the reader
    // has to recognise it without waiting.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);  // must not block
    EXPECT_EQ(StatusOf([&] { CompoundFileReader::Open(folder / "fifo"); }),
              StorageStatus::NotCompoundFile);
    // A folder is NotCompoundFile when opened for reading, whereas Create reports AccessDenied for
    // one.
    EXPECT_EQ(StatusOf([&] { CompoundFileReader::Open(folder); }), StorageStatus::NotCompoundFile);
    EXPECT_EQ(StatusOf([&] { CompoundFileReader::Open(folder / "missing.tds"); }),
              StorageStatus::NotFound);
}

TEST(CompoundFile, StatusesCarryStructuredStorageCodes) {
    // The STG_E_ values as signed 32-bit numbers, worked out by hand (value - 2^32).
    EXPECT_EQ(StorageStatusCode(StorageStatus::NotFound), -2147287038);         // 0x80030002
    EXPECT_EQ(StorageStatusCode(StorageStatus::AccessDenied), -2147287035);     // 0x80030005
    EXPECT_EQ(StorageStatusCode(StorageStatus::NotCompoundFile), -2147286960);  // 0x80030050
    // The same code as NotCompoundFile, so the number alone does not tell these two apart;
    // storage_status does.
    EXPECT_EQ(StorageStatusCode(StorageStatus::AlreadyExists), -2147286960);    // 0x80030050
    EXPECT_EQ(StorageStatusCode(StorageStatus::InvalidName), -2147286788);      // 0x800300FC
    EXPECT_EQ(StorageStatusCode(StorageStatus::Damaged), -2147286775);          // 0x80030109
    EXPECT_EQ(StorageStatusCode(StorageStatus::DiskFull), -2147286928);         // 0x80030070
    EXPECT_EQ(ToComponentStatus(StorageStatus::Damaged), ComponentStatus::Format);
    EXPECT_EQ(ToComponentStatus(StorageStatus::NotFound), ComponentStatus::NotFound);
    // Both the component status and the text must be available from the exception itself.
    const StorageError error(StorageStatus::InvalidName, "text");
    EXPECT_EQ(error.status(), ComponentStatus::InvalidArgument);
    EXPECT_STREQ(error.what(), "text");
}

}  // namespace
}  // namespace tarvik
