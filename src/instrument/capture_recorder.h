#pragma once
// The recorder: given the link, it can capture every byte received through the link's byte
// reader (the collection data) with its time into a capture file, so that field problems can
// be replayed. Layout in docs/instrument-protocol.md.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "components/link/recorder.h"

namespace tarvik {

class CaptureRecorder : public IRecorder {
  public:
    CaptureRecorder();
    ~CaptureRecorder() override;
    CaptureRecorder(const CaptureRecorder&) = delete;
    CaptureRecorder& operator=(const CaptureRecorder&) = delete;

    void SetLink(ILink* link) override;

    // Starts a new capture file (replacing one of that name); false when it cannot be created.
    bool StartCapture(const std::filesystem::path& path);
    void StopCapture();
    bool Capturing() const;

    static constexpr char kMagic[9] = "TVKCAP1\n";

  private:
    class Tap;
    ILink* link_ = nullptr;
    std::shared_ptr<Tap> tap_;
};

}  // namespace tarvik
