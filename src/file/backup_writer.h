#pragma once
// The read-only copies (".tvk") of saved measurement files, written on a thread of their own
// once the file is committed, so that a save waits for its file alone.
//
// A copy is taken from the committed file as it was opened when the copy was queued: whatever
// happens to the file afterwards (the next save renames a new one over it), the backup gets the
// bytes of one complete, committed file, never newer than the file on disk. One thread writes
// every copy, one at a time; a copy still waiting is replaced by a newer one of the same backup
// (the newest file wins). Each copy goes through a temporary and a rename, so a backup is never
// half written, and the writer's end waits for what was queued.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvik {

// A copy that could not be written.
struct BackupFailure {
    std::filesystem::path backup;
    int errorNumber = 0;  // the operating system's reason
    std::string detail;   // what failed, in the copier's words
};

class BackupWriter {
  public:
    // Writes the open file `source` (read from its start; `file` names it) to `backup`; false
    // with errno set and `detail` filled when it cannot.
    using Copier = std::function<bool(int source, const std::filesystem::path& file,
                                      const std::filesystem::path& backup, std::string* detail)>;

    // Without a copier: a copy past the page cache, left read-only.
    explicit BackupWriter(Copier copier = {});
    ~BackupWriter();
    BackupWriter(const BackupWriter&) = delete;
    BackupWriter& operator=(const BackupWriter&) = delete;

    // Queues the copy of `file`, just committed, to `backup`. False, with nothing queued and
    // errno set, when the file cannot be opened.
    bool Queue(const std::filesystem::path& file, const std::filesystem::path& backup);

    // Called on the writer's thread after each copy, written or failed: a window wakes its own
    // thread with it to report failures there.
    void SetFinishedNotice(std::function<void()> notice);

    // The failures of copies finished since the last call; a failure is dropped when a later
    // copy of the same backup was written.
    std::vector<BackupFailure> TakeFailures();
    // Copies queued or being written.
    bool Busy() const;
    // Returns once every queued copy is written or failed. While it waits, `waiting` (when
    // given) is called on the calling thread about every 100 ms; not at all when nothing is
    // queued.
    void Wait(const std::function<void()>& waiting = {});
    // CPU seconds the writer's thread spent on copies.
    double CpuSeconds() const;

  private:
    struct Job {
        int source = -1;  // owned
        std::filesystem::path file;
        std::filesystem::path backup;
    };
    void Run();
    void Start();

    Copier copier_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    std::vector<BackupFailure> failures_;
    std::function<void()> notice_;
    double cpuSeconds_ = 0.0;
    std::thread thread_;  // started with the first copy; last, so it ends before the rest goes
};

// The copy the writer makes without a copier of its own: through a temporary in the backup's
// folder, past the page cache, then left read-only; an existing (read-only) backup is replaced.
bool CopyReadOnlyBackup(int source, const std::filesystem::path& file,
                        const std::filesystem::path& backup, std::string* detail);

}  // namespace tarvik
