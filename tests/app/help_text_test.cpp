#include "app/help_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarvik {
namespace {

TEST(HelpText, EachAlternativeBecomesTheTextOfTheUnitSystemInUse) {
    struct Case {
        const char* page;
        const char* metric;
        const char* english;
    };
    for (const Case& c : {
             Case{"in {m|ft}.", "in m.", "in ft."},
             Case{"{0.05 to 0.3 m|0.15 to 1 ft} or {cms|cfs}", "0.05 to 0.3 m or cms",
                  "0.15 to 1 ft or cfs"},
             Case{"h3 { color: #6495ED; }", "h3 { color: #6495ED; }", "h3 { color: #6495ED; }"},
             Case{"a {b} {m|ft", "a {b} {m|ft", "a {b} {m|ft"},
             Case{"{|ft}", "", "ft"},
         }) {
        EXPECT_EQ(InUnitSystem(c.page, true), c.metric) << c.page;
        EXPECT_EQ(InUnitSystem(c.page, false), c.english) << c.page;
    }
}

// The shipped pages name one unit system at a time.
TEST(HelpText, NoShippedPageOffersBothUnitSystemsAtOnce) {
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(TARVIK_SOURCE_DIR) / "resources/Help")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (bool metric : {true, false}) {
            const std::string shown = InUnitSystem(text.str(), metric);
            EXPECT_EQ(shown.find("(or ft"), std::string::npos) << entry.path();
            EXPECT_EQ(shown.find("or cfs"), std::string::npos) << entry.path();
            EXPECT_EQ(shown.find("m³"), std::string::npos) << entry.path();
            EXPECT_EQ(shown.find(metric ? " ft" : " m ", 0), std::string::npos)
                << entry.path() << (metric ? " metric" : " English");
        }
        ++pages;
    }
    EXPECT_GT(pages, 20);
}

}  // namespace
}  // namespace tarvik
