/*
 * Writes the bytes a link hands to its tap into a binary file, block by block, each with its
 * arrival time. CaptureRecorder shares ownership of one tap with the link and passes start, stop
 * and query on to it. The tap's mutex guards the file and the start time together, so bytes may
 * arrive on one thread while another starts or stops the capture.
 */
#include "instrument/capture_recorder.h"

#include <cstdint>

#include "components/link/byte_reader.h"

namespace tarvik {

class CaptureRecorder::Tap : public IByteTap {
  public:
    bool Start(const std::filesystem::path& path) {
        std::lock_guard lock(mutex_);
        // Ends a capture still running; without this its file handle would leak when file_ is
        // overwritten.
        Close();
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_)
            return false;
        start_ = std::chrono::steady_clock::now();
        return std::fwrite(kMagic, 1, 8, file_) == 8;
    }
    void Stop() {
        std::lock_guard lock(mutex_);
        Close();
    }
    bool Active() const {
        std::lock_guard lock(mutex_);
        return file_ != nullptr;
    }
    void Received(const std::uint8_t* bytes, std::size_t count) override {
        std::lock_guard lock(mutex_);
        if (!file_ || count == 0)
            return;
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start_)
                            .count();
        // Block header, low byte first on any host: 8 bytes of microseconds since Start, then 4
        // bytes of count. A count of 300 is written as 2C 01 00 00.
        std::uint8_t head[12];
        for (int i = 0; i < 8; ++i)
            head[i] = static_cast<std::uint8_t>(us >> (8 * i));
        for (int i = 0; i < 4; ++i) {
            head[8 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> (8 * i));
        }
        std::fwrite(head, 1, sizeof head, file_);
        std::fwrite(bytes, 1, count, file_);
    }
    ~Tap() override { Close(); }

  private:
    // Takes no lock itself: Start and Stop already hold the mutex, which is not recursive.
    void Close() {
        if (file_)
            std::fclose(file_);
        file_ = nullptr;
    }
    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    std::chrono::steady_clock::time_point start_;
};

CaptureRecorder::CaptureRecorder() : tap_(std::make_shared<Tap>()) {}

CaptureRecorder::~CaptureRecorder() {
    StopCapture();
    // The link is used here, so it must outlive the recorder or be taken away first with
    // SetLink(nullptr).
    if (link_)
        link_->SetTap(nullptr);
}

void CaptureRecorder::SetLink(ILink* link) {
    if (link_)
        link_->SetTap(nullptr);
    link_ = link;
    if (link_)
        link_->SetTap(tap_);
}

bool CaptureRecorder::StartCapture(const std::filesystem::path& path) {
    return tap_->Start(path);
}

void CaptureRecorder::StopCapture() {
    tap_->Stop();
}

bool CaptureRecorder::Capturing() const {
    return tap_->Active();
}

}  // namespace tarvik
