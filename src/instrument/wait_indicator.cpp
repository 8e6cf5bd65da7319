#include "instrument/wait_indicator.h"

#include "components/link/link.h"

namespace tarvik {

WaitIndicator::WaitIndicator(ILink* link, std::shared_ptr<IStatusIndicator> indicator,
                             std::string text, OwnerWindow* owner)
    : link_(link),
      indicator_(std::move(indicator)),
      text_(std::move(text)),
      owner_(owner),
      started_(std::chrono::steady_clock::now()) {
    port_ = link_ != nullptr ? link_->Port() : nullptr;
    if (port_ != nullptr && indicator_)
        port_->SetWaitPoll([this] { return Ask(); });
}

WaitIndicator::~WaitIndicator() {
    if (port_ != nullptr && indicator_ && link_->Port() == port_)
        port_->SetWaitPoll(nullptr);
    if (shown_)
        indicator_->Hide();
}

bool WaitIndicator::Ask() {
    if (!shown_) {
        if (std::chrono::steady_clock::now() - started_ < kShowAfter)
            return false;
        shown_ = true;
        indicator_->SetOptionA(0);
        indicator_->SetOptionB(-1);
        indicator_->SetOwner(owner_);
        indicator_->Show();
        indicator_->SetText(text_);
    }
    cancelled_ = cancelled_ || indicator_->Poll(1);
    return cancelled_;
}

}  // namespace tarvik
