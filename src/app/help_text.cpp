#include "app/help_text.h"

namespace tarvik {

std::string InUnitSystem(std::string_view page, bool metric) {
    std::string out;
    out.reserve(page.size());
    std::size_t at = 0;
    while (at < page.size()) {
        const std::size_t open = page.find('{', at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = page.find('}', open);
        const std::size_t bar = page.find('|', open);
        out.append(page.substr(at, open - at));
        if (close == std::string_view::npos || bar == std::string_view::npos || bar > close) {
            out.push_back('{');
            at = open + 1;
            continue;
        }
        out.append(metric ? page.substr(open + 1, bar - open - 1)
                          : page.substr(bar + 1, close - bar - 1));
        at = close + 1;
    }
    out.append(page.substr(std::min(at, page.size())));
    return out;
}

}  // namespace tarvik
