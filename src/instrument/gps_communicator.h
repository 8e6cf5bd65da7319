#pragma once
// The GPS communicator: a second link, for an external GPS receiver, opened and closed on the
// operator's command and handed to the pages. The program reads nothing from it itself.
#include <functional>
#include <memory>

#include "components/collection.h"
#include "components/link/link.h"
#include "components/link/link_connection_dialog.h"

namespace tarvik {

class CGpsCommunicator {
  public:
    using DialogFactory = std::function<std::unique_ptr<IConnectionDialog>()>;

    CGpsCommunicator();
    ~CGpsCommunicator();
    CGpsCommunicator(const CGpsCommunicator&) = delete;
    CGpsCommunicator& operator=(const CGpsCommunicator&) = delete;

    // The connection dialog; the headless one when none is set.
    void SetConnectionDialogFactory(DialogFactory factory) { dialog_factory_ = std::move(factory); }

    // False without a window or a link; otherwise the connection dialog's answer.
    bool OpenLink(OwnerWindow* owner, CollectionPtr node);
    void CloseLink();
    ILink* Link() { return link_.get(); }

    // The two trees the diagnostics show. Raw: the line as it is now ("Connected", "PortOpen",
    // "Device" when it is a serial device, "BytesWaiting" unread). Data: the last opening
    // ("OpenCount", "Opened", and a copy of the settings node it was given under "Settings").
    // Values that are unknown are left empty.
    Collection RawTree() const;
    Collection DataTree() const;

  private:
    std::unique_ptr<ILink> link_;
    DialogFactory dialog_factory_;
    std::int32_t open_count_ = 0;
    Variant opened_;  // empty until the first OpenLink
    CollectionPtr last_settings_;
};

}  // namespace tarvik
