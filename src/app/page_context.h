#pragma once
// What the HTML pages are given besides the Application: the settings collection of a page's
// context and the keys a page hands back to the program (Enter and Escape by page address).
#include <string>
#include <string_view>

#include "components/collection.h"

namespace tarvik {

class COrvSystem;

// A fresh settings collection for the HTML page, holding "ProfilingRangeText": the profiling
// range with its cells and blanking distance in the display units of the instrument settings
// as they are now (the page's context is rebuilt on every show, so the text follows them).
CollectionPtr HtmlPageCollection(const COrvSystem& system);

enum class PageKey { Enter, Escape };

// The command a key runs on the page at `address`: Enter connects on the start page and starts
// a measurement on the connection page; Escape ends the program on the start page and
// disconnects on the connection page. Empty for any other page.
std::string PageKeyCommand(std::string_view address, PageKey key);

}  // namespace tarvik
