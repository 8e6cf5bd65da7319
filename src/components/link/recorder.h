#pragma once
// The recorder: handed the link once after creation.
#include "components/link/link.h"

namespace tarvik {

class IRecorder {
  public:
    virtual ~IRecorder() = default;
    virtual void SetLink(ILink* link) = 0;
};

}  // namespace tarvik
