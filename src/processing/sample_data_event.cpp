/*
 * Keeps the registered handlers newest first and calls them in turn, returning the last call's
 * result.
 */
#include "processing/sample_data_event.h"

namespace tarvik {

int CSampleData::Advise(Handler handler) {
    const int cookie = nextCookie_++;
    handlers_.insert(handlers_.begin(),
                     Entry{cookie, std::make_shared<Handler>(std::move(handler))});
    return cookie;
}

void CSampleData::Unadvise(int cookie) {
    std::erase_if(handlers_, [cookie](const Entry& e) { return e.cookie == cookie; });
}

std::int32_t CSampleData::OnSampleDataEvent(int code, std::int32_t arg1, std::int32_t arg2) {
    // The copy shares ownership of the handlers, so one that unadvises itself stays alive until
    // its call returns and the loop stays valid.
    const std::vector<Entry> snapshot = handlers_;
    std::int32_t result = 0;
    for (const Entry& e : snapshot) {
        if (*e.handler)
            result = (*e.handler)(code, arg1, arg2);
    }
    return result;
}

}  // namespace tarvik
