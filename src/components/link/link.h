#pragma once
// The link object: the serial dialogue with the instrument over one port.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "components/link/port.h"
#include "components/link/status_indicator.h"

namespace tarvik {

struct CommandResult {
    bool ok = false;
    std::string reply;
};

class ILink {
  public:
    virtual ~ILink() = default;

    // The open port, or null when not connected.
    virtual IPort* Port() = 0;
    // Closes and drops the current port; with a port, the link then talks over that one.
    virtual void SetPort(std::unique_ptr<IPort> port = nullptr) = 0;

    virtual bool Wake() = 0;
    // The instrument's model text; empty when it gives none.
    virtual std::string Model() = 0;
    // wait 0: ok once the command is echoed (reply lines stay unread); 1: ok when the command
    // completed with "OK"; -1: ok when the prompt came back without an error.
    virtual CommandResult SendCommand(std::string_view command, int wait, int timeout_ms) = 0;
    // CR-separated command lines, each sent as a command that must complete; the lines after
    // one that did not are not sent.
    virtual bool SendLines(std::string_view lines) = 0;
    // The buffer receives exactly buffer.size() bytes of the named structure, or is untouched.
    virtual bool ReadStructure(std::string_view name, std::span<std::uint8_t> buffer,
                               int timeout_ms) = 0;
    virtual bool WriteStructure(std::string_view name, std::span<const std::uint8_t> buffer,
                                int timeout_ms) = 0;
    virtual void Configure(int value) = 0;
    virtual void AttachIndicator(std::shared_ptr<IStatusIndicator> indicator) = 0;

    // Beyond what the program calls: every byte the port's reader hands out also goes to the
    // tap, on this and later ports (the recorder's capture). Null removes it.
    virtual void SetTap(std::shared_ptr<IByteTap> tap) = 0;
};

}  // namespace tarvik
