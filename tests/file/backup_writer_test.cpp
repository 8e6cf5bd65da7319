#include "file/backup_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "components/atomic_file.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TestPath;

// A copier that makes the real copy, but only once let through: the test decides when a copy
// in progress ends. It remembers what each copy wrote and how many ran at once.
class GatedCopier {
  public:
    BackupWriter::Copier Copier() {
        return
            [this](int source, const fs::path& file, const fs::path& backup, std::string* detail) {
                std::unique_lock lock(mutex_);
                ++entered_;
                maxAtOnce_ = std::max(maxAtOnce_, ++atOnce_);
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
                lock.unlock();
                const bool ok = CopyReadOnlyBackup(source, file, backup, detail);
                const int error = errno;
                lock.lock();
                written_.push_back(ok ? ReadFileBytes(backup) : std::string("(failed)"));
                --atOnce_;
                errno = error;
                return ok;
            };
    }
    // Waits (generously) until `n` copies have begun.
    bool WaitEntered(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return entered_ >= n; });
    }
    void ReleaseAll() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> Written() {
        std::lock_guard lock(mutex_);
        return written_;
    }
    int MaxAtOnce() {
        std::lock_guard lock(mutex_);
        return maxAtOnce_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool released_ = false;
    int atOnce_ = 0;
    int maxAtOnce_ = 0;
    std::vector<std::string> written_;
};

// Each save renames a new file over the name, as the measurement file's saves do.
void Commit(const fs::path& path, const std::string& bytes) {
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
}

TEST(BackupWriter, ACopyHoldsTheFileAsQueuedAndTheNewestWaitingOneWins) {
    const fs::path file = TestPath("m.tds");
    const fs::path backup = TestPath("m.tvk");
    GatedCopier gate;
    BackupWriter writer(gate.Copier());

    Commit(file, "first save");
    ASSERT_TRUE(writer.Queue(file, backup));
    ASSERT_TRUE(gate.WaitEntered(1));
    // Two more saves while the first copy is still being written: the second never gets its own
    // copy, and the first copy is not made from a newer file.
    Commit(file, "second save");
    ASSERT_TRUE(writer.Queue(file, backup));
    Commit(file, "third save, the last");
    ASSERT_TRUE(writer.Queue(file, backup));
    EXPECT_TRUE(writer.Busy());
    gate.ReleaseAll();
    writer.Wait();

    EXPECT_FALSE(writer.Busy());
    EXPECT_EQ(gate.Written(), (std::vector<std::string>{"first save", "third save, the last"}));
    EXPECT_EQ(gate.MaxAtOnce(), 1);
    EXPECT_EQ(ReadFileBytes(backup), "third save, the last");
    struct stat st {};
    ASSERT_EQ(::stat(backup.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_TRUE(writer.TakeFailures().empty());
}

// Closing or quitting while a copy is written: the wait (and the writer's end) return only once
// every copy queued is whole.
TEST(BackupWriter, WaitingAndTheEndFinishEveryQueuedCopy) {
    const fs::path a = TestPath("a.tds");
    const fs::path b = TestPath("b.tds");
    Commit(a, std::string(1 << 20, 'a'));
    Commit(b, std::string(3 << 20, 'b'));
    GatedCopier gate;
    {
        BackupWriter writer(gate.Copier());
        ASSERT_TRUE(writer.Queue(a, TestPath("a.tvk")));
        ASSERT_TRUE(gate.WaitEntered(1));
        // The waiting thread is told while it waits; it lets the copy in progress go on.
        int told = 0;
        writer.Wait([&] {
            ++told;
            gate.ReleaseAll();
        });
        EXPECT_GE(told, 1);
        EXPECT_EQ(ReadFileBytes(TestPath("a.tvk")), ReadFileBytes(a));

        ASSERT_TRUE(writer.Queue(b, TestPath("b.tvk")));
    }  // the writer ends here with b's copy queued or under way
    EXPECT_EQ(ReadFileBytes(TestPath("b.tvk")), ReadFileBytes(b));
    // No temporary is left beside the backups.
    for (const auto& entry : fs::directory_iterator(test::TestDir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << entry.path();
}

TEST(BackupWriter, AFailureIsKeptUntilTakenAndDroppedWhenALaterCopySucceeds) {
    const fs::path file = TestPath("m.tds");
    const fs::path folder = TestPath("later");
    const fs::path backup = folder / "m.tvk";
    Commit(file, "bytes");
    BackupWriter writer;
    ASSERT_TRUE(writer.Queue(file, backup));  // its folder does not exist yet
    writer.Wait();
    std::vector<BackupFailure> failures = writer.TakeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].backup, backup);
    EXPECT_EQ(failures[0].errorNumber, ENOENT);
    EXPECT_TRUE(writer.TakeFailures().empty());

    ASSERT_TRUE(writer.Queue(TestPath("missing.tds"), backup) == false);
    EXPECT_EQ(errno, ENOENT);

    // Failed again, then written: nothing is left to tell.
    ASSERT_TRUE(writer.Queue(file, backup));
    writer.Wait();
    fs::create_directories(folder);
    ASSERT_TRUE(writer.Queue(file, backup));
    writer.Wait();
    EXPECT_TRUE(writer.TakeFailures().empty());
    EXPECT_EQ(ReadFileBytes(backup), "bytes");
}

}  // namespace
}  // namespace tarvik
