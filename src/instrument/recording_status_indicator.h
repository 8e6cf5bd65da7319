#pragma once
// The status indicator without a window: records what it is told, in order, and reports a
// cancel when told to (at once, or after a number of polls).
#include <string>
#include <utility>
#include <vector>

#include "components/link/status_indicator.h"

namespace tarvik {

class RecordingStatusIndicator : public IStatusIndicator {
  public:
    void SetOwner(OwnerWindow* owner) override { owner_ = owner; }
    void SetOptionA(int value) override { option_a_ = value; }
    void SetOptionB(int value) override { option_b_ = value; }
    void Show() override;
    void Hide() override;
    void SetText(const std::string& text) override;
    bool Poll(int value) override;

    // Polls report cancel from the (n+1)-th poll on; -1 never.
    void CancelAfterPolls(int n) { cancel_after_ = n; }
    // Polls report cancel once this text has been set (the operator cancels at that step).
    void CancelAtText(std::string text) { cancel_at_text_ = std::move(text); }

    const std::vector<std::string>& Texts() const { return texts_; }
    // Every call in order: "Show", "Hide", "Text:<text>", "Poll".
    const std::vector<std::string>& Calls() const { return calls_; }
    bool Visible() const { return visible_; }
    int Polls() const { return polls_; }
    int OptionA() const { return option_a_; }
    int OptionB() const { return option_b_; }
    OwnerWindow* Owner() const { return owner_; }

  private:
    OwnerWindow* owner_ = nullptr;
    int option_a_ = 0;
    int option_b_ = 0;
    bool visible_ = false;
    int polls_ = 0;
    int cancel_after_ = -1;
    std::string cancel_at_text_;
    bool text_seen_ = false;
    std::vector<std::string> texts_;
    std::vector<std::string> calls_;
};

}  // namespace tarvik
