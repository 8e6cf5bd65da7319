#include "instrument/gps_communicator.h"

#include "instrument/headless_connection_dialog.h"
#include "instrument/serial_link.h"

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
    dialog->SetSettings(std::move(node));
    dialog->SetOwner(owner);
    return dialog->Run(9600);
}

void CGpsCommunicator::CloseLink() {
    if (!link_)
        return;
    if (IPort* port = link_->Port())
        port->Close();
    link_->SetPort();
}

}  // namespace tarvik
