#pragma once
// The scan buffer that frames real-time records out of the serial byte stream. A record is L
// bytes: sync byte 0xA5 first, then a 16-bit little-endian checksum in its last two bytes (see
// instrument/sample_record.h). Bytes that do not start a valid record are skipped one at a time.
// The buffer holds 10 records' worth of bytes; it never writes past its end and, whatever the
// line sends, always has room for more.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "instrument/sample_record.h"

namespace tarvik {

class RTBuffer {
  public:
    static constexpr std::size_t kRecordsHeld = 10;

    // record_length must be at least 3 (sync byte and checksum); throws std::invalid_argument.
    explicit RTBuffer(std::size_t record_length);

    std::size_t RecordLength() const { return length_; }
    std::size_t Capacity() const { return data_.size(); }

    // Where the next bytes go: the free space at the buffer's end (never empty).
    std::span<std::uint8_t> FreeSpace() { return {data_.data() + write_, data_.size() - write_}; }

    // Takes count bytes written into FreeSpace() and hands every complete valid record to
    // sink(const std::uint8_t* record), in stream order.
    template <class Sink>
    void Commit(std::size_t count, Sink&& sink) {
        write_ += count < data_.size() - write_ ? count : data_.size() - write_;
        Scan(sink);
    }

    // Copies bytes in, as much at a time as fits, scanning as it goes.
    template <class Sink>
    void Feed(const std::uint8_t* bytes, std::size_t count, Sink&& sink) {
        while (count > 0) {
            std::span<std::uint8_t> space = FreeSpace();
            const std::size_t n = count < space.size() ? count : space.size();
            std::memcpy(space.data(), bytes, n);
            Commit(n, sink);
            bytes += n;
            count -= n;
        }
    }

    // Whether the L bytes at p form a valid record.
    bool IsRecord(const std::uint8_t* p) const {
        if (p[0] != kRecordLeadByte)
            return false;
        const std::uint16_t sent =
            static_cast<std::uint16_t>(p[length_ - 2] | (p[length_ - 1] << 8));
        return InstrumentChecksum(p, length_ - 2) == sent;
    }

    // Counters since construction.
    std::size_t RecordsFound() const { return found_; }
    std::size_t BytesSkipped() const { return skipped_; }
    std::size_t Unscanned() const { return write_ - scan_; }

  private:
    template <class Sink>
    void Scan(Sink& sink) {
        while (write_ - scan_ >= length_) {
            const std::uint8_t* p = data_.data() + scan_;
            if (*p != kRecordLeadByte) {
                // Jump to the next sync byte that could still start a record.
                const std::size_t span = write_ - length_ + 1 - scan_;
                const void* q = std::memchr(p, kRecordLeadByte, span);
                const std::size_t step =
                    q ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(q) - p) : span;
                scan_ += step;
                skipped_ += step;
                continue;
            }
            if (ChecksumMatches(scan_)) {
                sink(p);
                ++found_;
                scan_ += length_;
            } else {
                ++scan_;
                ++skipped_;
            }
        }
        if (data_.size() - write_ < length_)
            Compact();
    }

    // Whether the checksum sent at the end of the L bytes from `at` matches their sum. The sum
    // is rolled along from the previous position tried, so a run of false sync bytes costs
    // two additions a byte instead of a whole record's sum.
    bool ChecksumMatches(std::size_t at) {
        const std::uint8_t* d = data_.data();
        if (sumValid_ && sumAt_ <= at && at - sumAt_ < length_ / 2) {
            for (; sumAt_ < at; ++sumAt_)
                sum_ = static_cast<std::uint16_t>(sum_ - d[sumAt_] + d[sumAt_ + length_ - 2]);
        } else {
            sum_ = InstrumentChecksum(d + at, length_ - 2);
            sumAt_ = at;
            sumValid_ = true;
        }
        const std::uint8_t* p = d + at;
        return sum_ == static_cast<std::uint16_t>(p[length_ - 2] | (p[length_ - 1] << 8));
    }

    void Compact();

    std::size_t length_;
    std::vector<std::uint8_t> data_;
    std::size_t write_ = 0;
    std::size_t scan_ = 0;
    std::size_t found_ = 0;
    std::size_t skipped_ = 0;
    std::uint16_t sum_ = 0;  // checksum of the L - 2 bytes from sumAt_, when sumValid_
    std::size_t sumAt_ = 0;
    bool sumValid_ = false;
};

}  // namespace tarvik
