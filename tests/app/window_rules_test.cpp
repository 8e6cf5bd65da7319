/*
 * Checks the rules behind the main window on literal inputs, without opening a window: title text,
 * tab bar, burst timing, measurement file names and rounding. Most inputs go in as plain values;
 * NormaliseTiming instead changes a system object in place. The tab test feeds each returned bar
 * into later calls, so its steps depend on their order.
 */
#include "app/window_rules.h"

#include <gtest/gtest.h>

#include "instrument/orv_system.h"

namespace tarvik {
namespace {

TEST(WindowRules, Title) {
    // With no paths, the last flag decides between a bare title and an empty pair of brackets.
    EXPECT_EQ(MainWindowTitle(false, "", "", true), "Corrantis: Tarvik-Measurement");
    EXPECT_EQ(MainWindowTitle(false, "", "", false), "Corrantis: Tarvik-Measurement []");
    // Both paths are filled in, so the expected text shows which one was taken.
    EXPECT_EQ(MainWindowTitle(true, "/r.tds", "/o.tds", true),
              "Corrantis: Tarvik-Measurement [/r.tds]");
    EXPECT_EQ(MainWindowTitle(false, "/r.tds", "/o.tds", false),
              "Corrantis: Tarvik-Measurement [/o.tds]");
    EXPECT_EQ(MainWindowTitle(true, "", "", false), "Corrantis: Tarvik-Measurement []");
}

TEST(WindowRules, TabsAreRebuiltAndSelected) {
    // Page indexes count from 0 in this order, so "Review" is 4 and "Full Transect" is 5.
    const std::vector<std::string> connected_all = {
        "Start", "System Settings", "Site Information", "Stations", "Review", "Full Transect"};
    TabBar start;
    start.labels = {"Start"};
    // Connect: tabs (1, 1).
    TabBar t = SetTabs(start, 1, 1, true);
    EXPECT_EQ(t.labels, (std::vector<std::string>{"Start", "System Settings"}));
    EXPECT_EQ(t.selected, 1);
    // Selection beyond the tabs rebuilds even with highest -1.
    t = SetTabs(t, 3, -1, true);
    EXPECT_EQ(t.labels.size(), 4u);
    EXPECT_EQ(t.selected, 3);
    // Selecting an existing tab with highest -1 keeps the labels.
    t = SetTabs(t, 2, -1, true);
    EXPECT_EQ(t.labels.size(), 4u);
    EXPECT_EQ(t.selected, 2);
    // Index 5 lies past the four tabs, so the bar grows to all six.
    t = SetTabs(t, 5, -1, true);
    EXPECT_EQ(t.labels, connected_all);
    EXPECT_EQ(t.selected, 5);
    // Not connected: no "Review", the fifth index selects the fourth tab.
    t = SetTabs(start, 5, -1, false);
    EXPECT_EQ(t.labels, (std::vector<std::string>{"Start", "System Settings", "Site Information",
                                                  "Stations", "Full Transect"}));
    EXPECT_EQ(t.selected, 4);
    // The reverse mapping: position 4 means page 5 while "Review" is absent and page 4 when it is
    // there. A position past the last tab gives -1.
    EXPECT_EQ(TabClickTarget(4, false), 5);
    EXPECT_EQ(TabClickTarget(4, true), 4);
    EXPECT_EQ(TabClickTarget(6, true), -1);
}

TEST(WindowRules, TimingNormalisation) {
    struct Case {
        std::int32_t ppb;
        std::int32_t expected;
    };
    // D = max(ppb, 2) x 5 clamped to 10..600, then D / 5.
    const Case cases[] = {{0, 2}, {1, 2}, {2, 2}, {7, 7}, {120, 120}, {121, 120}, {5000, 120}};
    // For 121, 605 is clamped to 600 and gives 120; for 0, the raised 2 gives 10 and so 2 again.
    for (const auto& c : cases) {
        COrvSystem s;
        s.SetProfilesPerBurst(c.ppb);
        // Both intervals start away from 5, so the checks below prove they are overwritten.
        s.SetAveragingInterval(30);
        s.SetProfilingInterval(60);
        NormaliseTiming(s);
        EXPECT_EQ(s.ProfilesPerBurst(), c.expected) << c.ppb;
        EXPECT_EQ(s.AveragingInterval(), 5);
        EXPECT_EQ(s.ProfilingInterval(), 5);
    }
}

TEST(WindowRules, NewFileNameAtNineOFiveOnSecondJuly2007) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 107 and 6 mean July 2007.
    t.tm_year = 107;
    t.tm_mon = 6;
    t.tm_mday = 2;
    t.tm_hour = 9;
    t.tm_min = 5;
    EXPECT_EQ(NewMeasurementFileName("/home/crew/HelData/Tarvik/", "Site1", t),
              std::filesystem::path("/home/crew/HelData/Tarvik/Site10707020905.tds"));
    // A deployment name from the instrument never leads out of the output folder.
    EXPECT_EQ(NewMeasurementFileName("/out/", "../../x", t),
              std::filesystem::path("/out/.._.._x0707020905.tds"));
}

TEST(WindowRules, RoundingHalfAwayFromZero) {
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(12.345, 2), 12.35);
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(-12.345, 2), -12.35);
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(100 / (3.28084 * 3.28084 * 3.28084), 4), 2.8317);
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(0.0004, 3), 0.0);
    // 2.5 is an exact tie in binary; rounding half to even would give 2 here.
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(2.5, 0), 3.0);
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(-2.5, 0), -3.0);
}

}  // namespace
}  // namespace tarvik
