// The data-collection worker of the communicator and the record array it fills.
#include <cstring>
#include <new>

#include "instrument/orv_communicator.h"
#include "instrument/rt_buffer.h"

namespace tarvik {

void COrvCommunicator::CollectRecords(std::shared_ptr<IByteReader> reader, std::size_t length) {
    // A null reader or a record length under 3 skips the loop but still reaches the Set at the
    // end, so a thread waiting on worker_finished_ is released in that case too.
    if (reader && length >= 3) {
        RTBuffer buffer(length);
        while (!stop_event_.Wait(kWorkerPoll)) {
            std::size_t got = 0;
            try {
                const std::size_t available = reader->Available();
                const auto space = buffer.FreeSpace();
                // The read is cut to the free space of the buffer; bytes beyond it are asked for
                // again on the next turn.
                const std::size_t want = std::min(available, space.size());
                if (want > 0)
                    got = reader->Read(space.data(), want);
            } catch (const ComponentError&) {
                link_lost_ = true;  // the line is gone; nothing more will come
                break;
            }
            if (got == 0) {
                if (stop_event_.Wait(kIdleSleep))
                    break;
                continue;
            }
            buffer.Commit(got, [this](const std::uint8_t* record) { AppendRecord(record); });
        }
    }
    worker_finished_.Set();
}

void COrvCommunicator::AppendRecord(const std::uint8_t* record) {
    std::lock_guard lock(record_lock_);
    // Growth starts while 500 slots are still spare. From an empty array the first record makes
    // room for 600, and the 102nd (count 101) makes room for 701. A failed resize leaves the array
    // as it was, so the spare slots go on taking records before one is dropped.
    if (record_count_ + 500 > record_capacity_) {
        try {
            records_.resize((record_count_ + 600) * element_size_);
            record_capacity_ = record_count_ + 600;
        } catch (const std::bad_alloc&) {
            if (record_count_ >= record_capacity_)
                return;  // no room: the record is dropped
        }
    }
    std::memcpy(records_.data() + record_count_ * element_size_, record, element_size_);
    ++record_count_;
}

std::size_t COrvCommunicator::WaitingRecords() const {
    std::lock_guard lock(record_lock_);
    return record_count_;
}

std::vector<std::vector<std::uint8_t>> COrvCommunicator::CopyWaitingRecords() const {
    std::lock_guard lock(record_lock_);
    std::vector<std::vector<std::uint8_t>> copies;
    for (std::size_t i = 0; i < record_count_; ++i) {
        const auto* r = records_.data() + i * element_size_;
        copies.emplace_back(r, r + element_size_);
    }
    return copies;
}

int COrvCommunicator::TakeRecords(int max) {
    std::lock_guard lock(record_lock_);
    const std::size_t n =
        std::min<std::size_t>(record_count_, max > 0 ? static_cast<std::size_t>(max) : 0);
    if (data_) {
        for (std::size_t i = 0; i < n; ++i) {
            HandOver(
                std::span<const std::uint8_t>(records_.data() + i * element_size_, element_size_));
        }
    }
    // Clearing sets the vector's size to 0, so the capacity must go to 0 with it: the next
    // AppendRecord then resizes before it copies. The element size may change only here, with the
    // array empty, because stored records are found by index times that size.
    records_.clear();
    record_count_ = 0;
    record_capacity_ = 0;
    if (data_)
        element_size_ = data_->RecordSize();
    return static_cast<int>(n);
}

// Runs under TakeRecords' null check on data_ and with record_lock_ held, so nothing called from
// here may take that lock again, as WaitingRecords does.
void COrvCommunicator::HandOver(std::span<const std::uint8_t> record) {
    // Records of another length (the configuration changed) are AppendSample's to drop.
    if (record.size() == data_->RecordSize() && !plausibility_.Accept(record)) {
        data_->CountRefusedRecord();
        return;
    }
    data_->AppendSample(record);
}

}  // namespace tarvik
