#include "app/message_trail.h"

#include "app/text_case.h"

namespace tarvik {

void MessageTrail::Clear() {
    shown_.clear();
    error_shown_ = false;
}

std::string MessageTrail::Text() const {
    std::string text;
    for (const std::string& s : shown_) {
        if (!text.empty())
            text += '\n';
        text += s;
    }
    return text;
}

void MessageTrail::Note(const std::string& text) {
    if (!text.empty() && (shown_.empty() || shown_.back() != text))
        shown_.push_back(text);
}

void MessageTrail::NoteFailure(const std::string& text) {
    if (!text.empty() && (shown_.empty() || shown_.back() != text))
        shown_.push_back(text);
    error_shown_ = true;
}

MessageAnswer MessageTrail::MessageBox(const std::string& text, const std::string& caption,
                                       MessageButtons buttons, MessageIcon icon) {
    if (buttons == MessageButtons::Ok) {
        if (!text.empty() && (shown_.empty() || shown_.back() != text))
            shown_.push_back(text);
        if (icon == MessageIcon::Error || LowerCase(caption).rfind("error", 0) == 0)
            error_shown_ = true;
        // The caller reads the message in the answer; nobody is there to close a box.
        if (unattended_)
            return MessageAnswer::Ok;
    }
    RefuseUnattended(text);
    return ui_.MessageBox(text, caption, buttons, icon);
}

}  // namespace tarvik
