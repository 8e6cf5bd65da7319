#pragma once
// What a port keeps of its wait poll: when to ask next and whether the operator cancelled.
// Used by the waiting thread only.
#include <algorithm>
#include <chrono>
#include <utility>

#include "components/link/port.h"

namespace tarvik {

class WaitPollState {
  public:
    using Clock = std::chrono::steady_clock;

    void Set(WaitPoll poll) {
        poll_ = std::move(poll);
        cancelled_ = false;
        next_ = Clock::time_point::min();
    }
    bool Active() const { return static_cast<bool>(poll_); }
    bool Cancelled() const { return cancelled_; }
    // The time a wait should look up at to ask again; max when there is no poll.
    Clock::time_point Next() const { return poll_ ? next_ : Clock::time_point::max(); }
    // Asks the poll when its time has come; true once it has cancelled.
    bool AskIfDue(Clock::time_point now) {
        if (cancelled_ || !poll_ || now < next_)
            return cancelled_;
        next_ = now + kWaitPollInterval;
        cancelled_ = poll_();
        // A poll that runs long must not make the next one due at once.
        next_ = std::max(next_, Clock::now() + kWaitPollInterval / 2);
        return cancelled_;
    }

  private:
    WaitPoll poll_;
    bool cancelled_ = false;
    Clock::time_point next_ = Clock::time_point::min();
};

}  // namespace tarvik
