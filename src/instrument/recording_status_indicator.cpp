#include "instrument/recording_status_indicator.h"

namespace tarvik {

void RecordingStatusIndicator::Show() {
    visible_ = true;
    calls_.push_back("Show");
}

void RecordingStatusIndicator::Hide() {
    visible_ = false;
    calls_.push_back("Hide");
}

void RecordingStatusIndicator::SetText(const std::string& text) {
    texts_.push_back(text);
    if (!cancel_at_text_.empty() && text == cancel_at_text_)
        text_seen_ = true;
    calls_.push_back("Text:" + text);
}

bool RecordingStatusIndicator::Poll(int /*value*/) {
    calls_.push_back("Poll");
    ++polls_;
    return (cancel_after_ >= 0 && polls_ > cancel_after_) || text_seen_;
}

}  // namespace tarvik
