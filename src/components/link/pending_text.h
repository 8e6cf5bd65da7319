#pragma once
// How a port hands out the text it received and has not read yet: a line, or the text up to
// an expected reply (or up to the prompt that ends the wait early). `fill` waits for more bytes
// and says whether any came; a wait never keeps more than kMaxWaitText.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "components/link/port.h"

namespace tarvik {

inline constexpr std::size_t kMaxWaitText = 64 * 1024;

namespace pending_text {

inline std::string TakeFront(std::string& pending, std::size_t count) {
    std::string front = pending.substr(0, count);
    pending.erase(0, front.size());
    return front;
}

}  // namespace pending_text

template <typename Fill>
std::string TakeLine(std::string& pending, std::string_view terminator, Fill&& fill) {
    std::size_t searched = 0;
    for (;;) {
        // Only the tail that arrived since the last look can hold a new terminator.
        const std::size_t from = searched >= terminator.size() ? searched - terminator.size() : 0;
        const std::size_t at =
            terminator.empty() ? std::string::npos : pending.find(terminator, from);
        if (at != std::string::npos)
            return pending_text::TakeFront(pending, at + terminator.size());
        searched = pending.size();
        if (pending.size() >= kMaxWaitText || !fill())
            break;
    }
    return pending_text::TakeFront(pending, std::min(pending.size(), kMaxWaitText));
}

template <typename Fill>
WaitResult TakeUntil(std::string& pending, std::string_view expected, std::string_view prompt,
                     Fill&& fill) {
    WaitResult result;
    for (;;) {
        const std::size_t at = pending.find(expected);
        if (at != std::string::npos) {
            result.found = true;
            result.received = pending_text::TakeFront(pending, at + expected.size());
            return result;
        }
        if (!prompt.empty()) {
            const std::size_t p = pending.find(prompt);
            if (p != std::string::npos) {
                result.received = pending_text::TakeFront(pending, p + prompt.size());
                return result;
            }
        }
        if (pending.size() >= kMaxWaitText || !fill())
            break;
    }
    result.received = pending_text::TakeFront(pending, std::min(pending.size(), kMaxWaitText));
    return result;
}

}  // namespace tarvik
