/*
 * Forwards the work session's link calls to one COrvCommunicator and keeps no state of its own, so
 * each answer is the communicator's current one.
 */
#pragma once
// The work session's view of the instrument communicator.
#include "file/work_session_link.h"
#include "instrument/orv_communicator.h"

namespace tarvik {

class CommunicatorSessionLink : public IWorkSessionLink {
  public:
    explicit CommunicatorSessionLink(COrvCommunicator& communicator) : c_(communicator) {}
    bool WriteSetup() override { return c_.WriteSetup(nullptr); }
    bool StartCollection() override { return c_.StartCollection(nullptr); }
    bool StopCollection() override { return c_.StopCollection(); }
    bool IsCollecting() const override { return c_.Collecting(); }
    std::string LastError() const override { return c_.LastError(); }
    int TakeRecords(int maximum) override { return c_.TakeRecords(maximum); }

  private:
    // Not owned: the communicator must outlive the link, which Application ensures by declaring it
    // first.
    COrvCommunicator& c_;
};

}  // namespace tarvik
