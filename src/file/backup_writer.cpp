#include "file/backup_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

#include "components/atomic_file.h"

namespace tarvik {

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

bool CopyReadOnlyBackup(int source, const std::filesystem::path& file,
                        const std::filesystem::path& backup, std::string* detail) {
    // The rename replaces a read-only backup as well; the folder's permission is what counts.
    // Nobody reads the backup while measuring, so it is not kept in the page cache.
    if (!CopyOpenFileAtomically(source, file, backup, detail, CopyCaching::Uncached))
        return false;
    struct stat st {};
    if (::stat(backup.c_str(), &st) != 0 || ::chmod(backup.c_str(), st.st_mode & 07555) != 0) {
        if (detail)
            *detail = "cannot make " + backup.string() + " read-only";
        return false;
    }
    return true;
}

BackupWriter::BackupWriter(Copier copier)
    : copier_(copier ? std::move(copier) : Copier(CopyReadOnlyBackup)) {}

BackupWriter::~BackupWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The thread writes what is still queued before it ends.
    if (thread_.joinable())
        thread_.join();
    for (const Job& job : queue_)
        ::close(job.source);
}

void BackupWriter::Start() {
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
}

bool BackupWriter::Queue(const std::filesystem::path& file, const std::filesystem::path& backup) {
    const int source = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    {
        std::lock_guard lock(mutex_);
        Start();
        bool replaced = false;
        for (Job& job : queue_) {
            if (job.backup == backup) {
                ::close(job.source);
                job.source = source;
                job.file = file;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            queue_.push_back(Job{source, file, backup});
    }
    wake_.notify_one();
    return true;
}

void BackupWriter::SetFinishedNotice(std::function<void()> notice) {
    std::lock_guard lock(mutex_);
    notice_ = std::move(notice);
}

void BackupWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return;  // stopping, with nothing left to write
        Job job = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();

        const double started = ThreadCpuSeconds();
        std::string detail;
        errno = 0;
        const bool written = copier_(job.source, job.file, job.backup, &detail);
        const int error = written ? 0 : (errno != 0 ? errno : EIO);
        ::close(job.source);
        const double spent = ThreadCpuSeconds() - started;

        lock.lock();
        cpuSeconds_ += spent;
        std::erase_if(failures_, [&](const BackupFailure& f) { return f.backup == job.backup; });
        if (!written)
            failures_.push_back(BackupFailure{job.backup, error, detail});
        const std::function<void()> notice = notice_;
        lock.unlock();
        // Still writing until the notice returns: whoever waits may then take its receiver away.
        if (notice)
            notice();
        lock.lock();
        writing_ = false;
        if (queue_.empty())
            idle_.notify_all();
    }
}

std::vector<BackupFailure> BackupWriter::TakeFailures() {
    std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

bool BackupWriter::Busy() const {
    std::lock_guard lock(mutex_);
    return writing_ || !queue_.empty();
}

void BackupWriter::Wait(const std::function<void()>& waiting) {
    std::unique_lock lock(mutex_);
    const auto done = [this] { return !writing_ && queue_.empty(); };
    while (!done()) {
        if (idle_.wait_for(lock, std::chrono::milliseconds(100), done))
            break;
        if (waiting) {
            lock.unlock();
            waiting();
            lock.lock();
        }
    }
}

double BackupWriter::CpuSeconds() const {
    std::lock_guard lock(mutex_);
    return cpuSeconds_;
}

}  // namespace tarvik
