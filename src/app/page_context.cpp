/*
 * Builds the settings collection an HTML page receives and picks a key's command by a
 * case-sensitive substring search of the page address, so whatever surrounds the page name does
 * not matter. Neither function keeps state.
 */
#include "app/page_context.h"

#include "instrument/orv_system.h"

namespace tarvik {

CollectionPtr HtmlPageCollection(const COrvSystem& system) {
    CollectionPtr collection = Collection::Create();
    collection->SetItem("ProfilingRangeText", Variant(system.ProfilingRangeText()));
    return collection;
}

std::string PageKeyCommand(std::string_view address, PageKey key) {
    if (address.find("Start.htm") != std::string_view::npos)
        return key == PageKey::Enter ? "Connect" : "ExitApplication";
    if (address.find("Connection.htm") != std::string_view::npos)
        return key == PageKey::Enter ? "StartMeasurement" : "Disconnect";
    return {};
}

}  // namespace tarvik
