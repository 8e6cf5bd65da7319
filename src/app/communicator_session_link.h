#pragma once
// The work session's view of the instrument communicator.
#include <functional>

#include "file/work_session_link.h"
#include "instrument/orv_communicator.h"

namespace tarvik {

// The setup is written and the collection started and stopped with the main window as owner,
// so their progress shows over it.
class CommunicatorSessionLink : public IWorkSessionLink {
  public:
    using OwnerFunction = std::function<OwnerWindow*()>;
    CommunicatorSessionLink(COrvCommunicator& communicator, OwnerFunction owner)
        : c_(communicator), owner_(std::move(owner)) {}
    bool WriteSetup() override { return c_.WriteSetup(owner_()); }
    bool StartCollection() override { return c_.StartCollection(owner_()); }
    bool StopCollection() override { return c_.StopCollection(owner_()); }
    bool IsCollecting() const override { return c_.Collecting(); }
    std::string LastError() const override { return c_.LastError(); }
    int TakeRecords(int maximum) override { return c_.TakeRecords(maximum); }

  private:
    COrvCommunicator& c_;
    OwnerFunction owner_;
};

}  // namespace tarvik
