#pragma once
// Text from the field: files made by earlier programs and instruments carry 8-bit text in the
// Windows-1252 code page (Western European, a superset of the printable Latin-1), files made
// by this program carry UTF-8. Everything held in memory is UTF-8.
#include <string>
#include <string_view>

namespace tarvik {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Each byte as its Windows-1252 character, in UTF-8. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number.
std::string Windows1252ToUtf8(std::string_view bytes);

// A stored text as UTF-8: kept when it already is valid UTF-8, else read as Windows-1252.
std::string StoredTextToUtf8(std::string_view bytes);

}  // namespace tarvik
