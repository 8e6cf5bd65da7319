#include "components/text_encoding.h"

#include <gtest/gtest.h>

#include "components/collection.h"

namespace tarvik {
namespace {

TEST(TextEncoding, WhatIsValidUtf8) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"Mill Creek", true},
        {"R\xC3\xB5uge \xE2\x82\xAC \xF0\x9F\x8C\x8A", true},  // õ, euro, a 4-byte letter
        {"R\xF5uge", false},                                   // Latin-1 õ
        {"\xC3", false},                                       // cut short
        {"\xC0\x80", false},                                   // overlong zero
        {"\xE0\x80\xAF", false},                               // overlong slash
        {"\xED\xA0\x80", false},                               // a surrogate
        {"\xF4\x90\x80\x80", false},                           // above U+10FFFF
        {"\x80", false},                                       // a lone continuation byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(TextEncoding, EightBitTextIsReadAsWindows1252) {
    EXPECT_EQ(Windows1252ToUtf8("J\xF5geva \xC4ksi \xDF"), "J\u00F5geva \u00C4ksi \u00DF");
    EXPECT_EQ(Windows1252ToUtf8("\x80\x85\x8A\x9F"), "\u20AC\u2026\u0160\u0178");
    EXPECT_EQ(Windows1252ToUtf8("\x81\x9D"), "\u0081\u009D");  // undefined in the code page
    EXPECT_TRUE(IsValidUtf8(Windows1252ToUtf8(std::string("\x00\x7F\xFF", 3))));
    // UTF-8 stays as it is; anything else is 8-bit text.
    EXPECT_EQ(StoredTextToUtf8("J\xC3\xB5geva"), "J\u00F5geva");
    EXPECT_EQ(StoredTextToUtf8("J\xF5geva"), "J\u00F5geva");
}

TEST(TextEncoding, SettingsReadFromAFileAreUtf8) {
    // Names and texts as an older program stored them; numbers are not touched.
    auto tree = Collection::Create();
    tree->CreateNode("Site\xE4")->SetItem("SiteName", Variant(std::string("V\xF5rts\xFC")));
    tree->SetItem("Rated", Variant(1.5));
    const auto read = Collection::Deserialize(tree->Serialize());
    ASSERT_TRUE(read);
    const auto node = read->At("Site\u00E4");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->Item("SiteName").As<std::string>(), "V\u00F5rts\u00FC");
    EXPECT_EQ(read->Item("Rated").As<double>(), 1.5);
}

}  // namespace
}  // namespace tarvik
