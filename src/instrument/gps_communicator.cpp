/*
 * Opens and closes a serial link through a connection dialog and reports on it in two trees.
 * OpenLink leaves behind the count, result and settings that DataTree shows, while RawTree asks
 * the port afresh at each call. The destructor closes the link by the same path as CloseLink.
 */
#include "instrument/gps_communicator.h"

#include "instrument/headless_connection_dialog.h"
#include "instrument/serial_link.h"
#include "instrument/serial_port.h"

namespace tarvik {

CGpsCommunicator::CGpsCommunicator() : link_(std::make_unique<SerialLink>()) {}

CGpsCommunicator::~CGpsCommunicator() {
    CloseLink();
}

bool CGpsCommunicator::OpenLink(OwnerWindow* owner, CollectionPtr node) {
    if (!owner || !link_)
        return false;
    std::unique_ptr<IConnectionDialog> dialog =
        dialog_factory_ ? dialog_factory_() : std::make_unique<HeadlessConnectionDialog>();
    dialog->SetLink(link_.get());
    dialog->SetSettings(node);
    dialog->SetOwner(owner);
    const bool opened = dialog->Run(9600);
    // Failed attempts count too; calls turned away above for want of a window or link do not.
    ++open_count_;
    opened_ = Variant(opened);
    // A copy, so that later edits of the node do not change what DataTree reports for this
    // opening.
    last_settings_ = node ? node->Clone() : nullptr;
    return opened;
}

Collection CGpsCommunicator::RawTree() const {
    Collection raw;
    IPort* port = link_ ? link_->Port() : nullptr;
    raw.SetItem("Connected", Variant(port != nullptr));
    raw.SetItem("PortOpen", port ? Variant(port->IsOpen()) : Variant());
    // The cast of a null port gives null, so "Device" is empty both without a port and with one of
    // another kind.
    const auto* serial = dynamic_cast<const SerialPort*>(port);
    raw.SetItem("Device", serial ? Variant(serial->Device()) : Variant());
    // Stays empty when the port is closed or fails, which keeps "unknown" apart from 0 bytes
    // waiting.
    Variant waiting;
    if (port && port->IsOpen()) {
        try {
            waiting = Variant(static_cast<std::uint32_t>(port->Reader()->Available()));
        } catch (const ComponentError&) {
            // A line that has gone has nothing waiting to tell.
        }
    }
    raw.SetItem("BytesWaiting", waiting);
    return raw;
}

Collection CGpsCommunicator::DataTree() const {
    Collection data;
    data.SetItem("OpenCount", Variant(open_count_));
    data.SetItem("Opened", opened_);
    if (last_settings_)
        data.SetAt("Settings", last_settings_->Clone());
    return data;
}

void CGpsCommunicator::CloseLink() {
    if (!link_)
        return;
    if (IPort* port = link_->Port())
        port->Close();
    link_->SetPort();
}

}  // namespace tarvik
