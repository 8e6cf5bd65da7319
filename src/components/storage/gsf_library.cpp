#include "components/storage/gsf_library.h"

#include <glib-object.h>
#include <gsf/gsf-utils.h>

#include <string>

#include "components/debug_log.h"

namespace tarvik::storage_detail {
namespace {

// The log domains libgsf and the GLib parts it calls write to; some of libgsf's sources log
// without a domain (nullptr). A damaged file makes libgsf complain about its own state
// ("ole_seek_block: assertion ..."); the reader reports the damage in one clear message of its
// own, so these go to the debug log.
constexpr const char* kGsfLogDomains[] = {
    "libgsf", "libgsf:msole", "libgsf:zip", "libgsf:tar", "GLib-GObject", "GLib", nullptr};

void ToDebugLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    const char* kind = (level & G_LOG_LEVEL_ERROR)      ? "error"
                       : (level & G_LOG_LEVEL_CRITICAL) ? "critical"
                       : (level & G_LOG_LEVEL_WARNING)  ? "warning"
                                                        : "message";
    DebugLog(std::string(domain ? domain : "glib") + " " + kind, message ? message : "");
}

}  // namespace

void InitGsfLibrary() {
    // A function-local static runs the set-up exactly once, also across threads.
    static const bool ready = [] {
        const auto levels =
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        for (const char* domain : kGsfLogDomains)
            g_log_set_handler(domain, levels, ToDebugLog, nullptr);
        gsf_init();
        return true;
    }();
    (void)ready;
}

void GObjectUnref::operator()(void* object) const noexcept {
    if (object != nullptr)
        g_object_unref(object);
}

}  // namespace tarvik::storage_detail
