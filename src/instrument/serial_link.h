#pragma once
// The link object over a port: the host side of the serial dialogue in
// docs/instrument-protocol.md.
#include <memory>

#include "components/link/link.h"

namespace tarvik {

class SerialLink : public ILink {
  public:
    SerialLink() = default;
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    IPort* Port() override { return port_.get(); }
    void SetPort(std::unique_ptr<IPort> port = nullptr) override;
    bool Wake() override;
    std::string Model() override;
    CommandResult SendCommand(std::string_view command, int wait, int timeout_ms) override;
    bool SendLines(std::string_view lines) override;
    bool ReadStructure(std::string_view name, std::span<std::uint8_t> buffer,
                       int timeout_ms) override;
    bool WriteStructure(std::string_view name, std::span<const std::uint8_t> buffer,
                        int timeout_ms) override;
    void Configure(int value) override { configuration_ = value; }
    // Every wait of the port, now and on later ports, polls the indicator (none: no poll).
    void AttachIndicator(std::shared_ptr<IStatusIndicator> indicator) override;

    void SetTap(std::shared_ptr<IByteTap> tap) override;

    static constexpr int kWakeAttempts = 2;
    static constexpr int kWakeTimeoutMs = 1000;
    static constexpr int kModelTimeoutMs = 2000;
    static constexpr int kClockLineTimeoutMs = 3000;

  private:
    void GivePortTheIndicator();
    void CloseOpenBlock();

    std::unique_ptr<IPort> port_;
    std::shared_ptr<IStatusIndicator> indicator_;
    std::shared_ptr<IByteTap> tap_;
    int configuration_ = 0;
    // Bytes of a structure block the instrument may still be waiting for: a write whose
    // command went out but whose block did not (cancelled or unanswered).
    std::size_t open_block_ = 0;
};

}  // namespace tarvik
