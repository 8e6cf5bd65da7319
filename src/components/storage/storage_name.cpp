/*
 * Validates element names and compares them without regard to case. CheckElementName() throws at
 * the first rule broken, while ElementNameKey() accepts any bytes, so SameElementName() also works
 * on names that would fail the check.
 */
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
    // This must come before the loop, whose GLib calls do not validate and could step past the end
    // of a cut-off character.
    if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
        Refuse(name, "not UTF-8");
    }
    std::size_t units = 0;
    for (const char* p = name.data(); p < name.data() + name.size(); p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (c == 0 || c == '/' || c == '\\' || c == ':' || c == '!') {
            Refuse(name, "holds a character compound files reserve");
        }
        // Characters above U+FFFF take a surrogate pair, so 16 of them count as 32 units and are
        // refused.
        units += c > 0xFFFF ? 2 : 1;
    }
    if (units > kMaxElementNameLength)
        Refuse(name, "longer than 31 characters");
}

std::string ElementNameKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    const char* p = name.data();
    const char* const end = name.data() + name.size();
    while (p < end) {
        const gunichar c = g_utf8_get_char_validated(p, end - p);
        // GLib returns -1 or -2 for a malformed or cut-off character, both huge when unsigned.
        // That byte is kept unchanged and decoding resumes at the next.
        if (c >= 0x80000000u) {
            key += *p++;
            continue;
        }
        char utf8[6];
        key.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(g_unichar_toupper(c), utf8)));
        p = g_utf8_next_char(p);
    }
    return key;
}

bool SameElementName(std::string_view a, std::string_view b) {
    return a == b || ElementNameKey(a) == ElementNameKey(b);
}

}  // namespace tarvik
