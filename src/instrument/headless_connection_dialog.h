#pragma once
// The connection dialog without a window: the connection model saved on what it loads, so
// the port and rate stored in the "ConnectSerialDialog" node of the communications settings.
// The user interface brings the dialog in which the operator chooses them.
#include <string>

#include "components/link/link_connection_dialog.h"

namespace tarvik {

// Opens a port on the device at the baud rate (the default one when the rate is not above 0)
// and gives it to the link: a serial port, or what `open` makes when given. False, with the
// reason in `error`, when the device cannot be opened; the link is then left as it was.
bool OpenLinkOnPort(ILink& link, const std::string& device, int baud_rate, int default_baud_rate,
                    std::string& error, const PortFactory& open = {});

class HeadlessConnectionDialog : public IConnectionDialog {
  public:
    // `open` makes the port (a serial port when empty).
    explicit HeadlessConnectionDialog(PortFactory open = {}) : open_(std::move(open)) {}
    void SetLink(ILink* link) override { link_ = link; }
    void SetSettings(CollectionPtr node) override { settings_ = std::move(node); }
    void SetOwner(OwnerWindow* owner) override { owner_ = owner; }
    // False when there is no link, no port named, or the port cannot be opened (the reason
    // is kept in LastError). Nothing is written into the settings but the choice it opened.
    bool Run(int default_baud_rate) override;
    bool Connected() const override { return connected_; }
    const std::string& LastError() const { return last_error_; }

  private:
    PortFactory open_;
    ILink* link_ = nullptr;
    CollectionPtr settings_;
    OwnerWindow* owner_ = nullptr;
    bool connected_ = false;
    std::string last_error_;
};

}  // namespace tarvik
