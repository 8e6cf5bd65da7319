#include "components/storage/storage_name.h"

#include <glib.h>

#include <string>

#include "components/storage/storage_error.h"
#include "components/storage/storage_types.h"

namespace tarvik {
namespace {

[[noreturn]] void Refuse(std::string_view name, const char* why) {
    throw StorageError(StorageStatus::InvalidName,
                       "invalid element name '" + std::string(name) + "': " + why);
}

}  // namespace

void CheckElementName(std::string_view name) {
    if (name.empty())
        Refuse(name, "empty");
    if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
        Refuse(name, "not UTF-8");
    }
    std::size_t units = 0;
    for (const char* p = name.data(); p < name.data() + name.size(); p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (c == 0 || c == '/' || c == '\\' || c == ':' || c == '!') {
            Refuse(name, "holds a character compound files reserve");
        }
        units += c > 0xFFFF ? 2 : 1;
    }
    if (units > kMaxElementNameLength)
        Refuse(name, "longer than 31 characters");
}

bool SameElementName(std::string_view a, std::string_view b) {
    const char* pa = a.data();
    const char* pb = b.data();
    const char* const ea = a.data() + a.size();
    const char* const eb = b.data() + b.size();
    while (pa < ea && pb < eb) {
        const gunichar ca = g_utf8_get_char_validated(pa, ea - pa);
        const gunichar cb = g_utf8_get_char_validated(pb, eb - pb);
        // Bytes that are not UTF-8 only match themselves.
        if (ca >= 0x80000000u || cb >= 0x80000000u) {
            if (*pa != *pb)
                return false;
            ++pa;
            ++pb;
            continue;
        }
        if (g_unichar_toupper(ca) != g_unichar_toupper(cb))
            return false;
        pa = g_utf8_next_char(pa);
        pb = g_utf8_next_char(pb);
    }
    return pa == ea && pb == eb;
}

}  // namespace tarvik
