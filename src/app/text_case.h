#pragma once
// ASCII upper and lower case for labels and prompts built from the station noun.
#include <cctype>
#include <string>

namespace tarvik {

inline std::string UpperCase(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline std::string LowerCase(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace tarvik
