#pragma once
// The status indicator over one short exchange on the line (the clock lines, the compass's
// start or stop): it shows only once a wait on the port has lasted kShowAfter, so an instrument
// that answers at once never makes it flicker; from then on every poll of the port's waits
// keeps the windows painted and hears Cancel, which ends the wait at once. Without an
// indicator or a port it changes nothing.
#include <chrono>
#include <memory>
#include <string>

#include "components/link/owner_window.h"
#include "components/link/status_indicator.h"

namespace tarvik {

class ILink;
class IPort;

class WaitIndicator {
  public:
    static constexpr std::chrono::milliseconds kShowAfter{250};

    // owner null: over the window the crew works in (the dialog that runs the exchange).
    WaitIndicator(ILink* link, std::shared_ptr<IStatusIndicator> indicator, std::string text,
                  OwnerWindow* owner = nullptr);
    ~WaitIndicator();
    WaitIndicator(const WaitIndicator&) = delete;
    WaitIndicator& operator=(const WaitIndicator&) = delete;

    // Whether the operator cancelled; every later wait of the exchange then ends at once.
    bool Cancelled() const { return cancelled_; }

  private:
    bool Ask();

    ILink* link_ = nullptr;
    IPort* port_ = nullptr;
    std::shared_ptr<IStatusIndicator> indicator_;
    std::string text_;
    OwnerWindow* owner_ = nullptr;
    std::chrono::steady_clock::time_point started_;
    bool shown_ = false;
    bool cancelled_ = false;
};

}  // namespace tarvik
