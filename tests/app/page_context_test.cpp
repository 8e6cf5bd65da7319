/*
 * Checks what a page gets from the program: a collection with the profiling range as display text,
 * built from the instrument's settings, and the command that Enter or Escape runs at a given page
 * address. The collection is a snapshot, so it has to be requested again after a setting changes.
 */
#include "app/page_context.h"

#include <gtest/gtest.h>

#include "instrument/orv_system.h"

namespace tarvik {
namespace {

// Builds a new collection on each call, so the text reflects the settings at that moment.
std::string RangeItem(const COrvSystem& system) {
    return HtmlPageCollection(system)->Item("ProfilingRangeText").ToText();
}

TEST(PageContext, CollectionHoldsTheProfilingRangeInTheDisplayUnits) {
    COrvSystem system;
    system.SetNumberOfCells(20);
    system.SetCellSizeInCm(30);
    system.SetBlankingDistanceInCm(40);
    // The range starts half a cell beyond the blanking distance, 0.40 + 0.30 / 2 = 0.55 m, and
    // ends 20 cells later, 0.55 + 20 x 0.30 = 6.55 m.
    EXPECT_EQ(RangeItem(system),
              " 0.55 m to 6.55 m (20 x 0.30 m Cells, Blanking distance = 0.40 m)");
    system.SetUnitSystem(0);
    // The feet come from the unrounded metric range: 6.55 m is 21.49 ft, whereas adding up the
    // rounded figures shown, 1.80 + 20 x 0.98, would give 21.40.
    EXPECT_EQ(RangeItem(system),
              " 1.80 ft to 21.49 ft (20 x 0.98 ft Cells, Blanking distance = 1.31 ft)");
}

TEST(PageContext, EachCollectionIsFreshAndFollowsTheSettings) {
    COrvSystem system;
    system.SetNumberOfCells(10);
    system.SetCellSizeInCm(50);
    system.SetBlankingDistanceInCm(20);
    const CollectionPtr before = HtmlPageCollection(system);
    system.SetNumberOfCells(12);
    const CollectionPtr after = HtmlPageCollection(system);
    // Compares the pointers: two calls must return two separate collections.
    EXPECT_NE(before, after);
    EXPECT_EQ(before->Item("ProfilingRangeText").ToText(),
              " 0.45 m to 5.45 m (10 x 0.50 m Cells, Blanking distance = 0.20 m)");
    // Two more cells of 0.50 m move only the far end, from 5.45 to 6.45 m, while the earlier
    // collection keeps its old text.
    EXPECT_EQ(after->Item("ProfilingRangeText").ToText(),
              " 0.45 m to 6.45 m (12 x 0.50 m Cells, Blanking distance = 0.20 m)");
}

TEST(PageContext, KeysByPageAddress) {
    struct Case {
        const char* address;
        PageKey key;
        const char* command;
    };
    // Pages without key commands, and an empty address, give an empty text. The directory before
    // the page name does not matter.
    const Case cases[] = {
        {"file:///usr/share/tarvik/Views/Start.htm", PageKey::Enter, "Connect"},
        {"file:///usr/share/tarvik/Views/Start.htm", PageKey::Escape, "ExitApplication"},
        {"file:///opt/Views/Connection.htm", PageKey::Enter, "StartMeasurement"},
        {"file:///opt/Views/Connection.htm", PageKey::Escape, "Disconnect"},
        {"file:///opt/Views/Menu.htm", PageKey::Enter, ""},
        {"file:///opt/Views/Menu.htm", PageKey::Escape, ""},
        {"", PageKey::Enter, ""},
        // The address is matched as it stands, not by its file name alone.
        {"file:///home/crew/Start.htm.old/Other.htm", PageKey::Enter, "Connect"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageKeyCommand(c.address, c.key), c.command) << c.address;
}

}  // namespace
}  // namespace tarvik
