#pragma once
// The progress window shown while the link talks to the instrument.
#include <string>

#include "components/link/owner_window.h"

namespace tarvik {

class IStatusIndicator {
  public:
    virtual ~IStatusIndicator() = default;
    virtual void SetOwner(OwnerWindow* owner) = 0;
    virtual void SetOptionA(int value) = 0;
    virtual void SetOptionB(int value) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetText(const std::string& text) = 0;
    // True when the operator cancelled.
    virtual bool Poll(int value) = 0;
};

}  // namespace tarvik
