#pragma once
// The GPS communicator: a second link, for an external GPS receiver, opened and closed on the
// operator's command and handed to the pages. The program reads nothing from it itself.
#include <functional>
#include <memory>

#include "components/collection.h"
#include "components/link/connection_dialog.h"
#include "components/link/link.h"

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

  private:
    std::unique_ptr<ILink> link_;
    DialogFactory dialog_factory_;
};

}  // namespace tarvik
