#pragma once
// Chooses a port and opens the link on it. The settings node keeps the choice under
// "ConnectSerialDialog" ("Port" text, "BaudRate" integer).
#include "components/collection.h"
#include "components/link/link.h"
#include "components/link/owner_window.h"

namespace tarvik {

class IConnectionDialog {
  public:
    virtual ~IConnectionDialog() = default;
    virtual void SetLink(ILink* link) = 0;
    virtual void SetSettings(CollectionPtr node) = 0;
    virtual void SetOwner(OwnerWindow* owner) = 0;
    // True when the link was opened on a port.
    virtual bool Run(int default_baud_rate) = 0;
    // Whether the last Run opened the link.
    virtual bool Connected() const = 0;
};

}  // namespace tarvik
