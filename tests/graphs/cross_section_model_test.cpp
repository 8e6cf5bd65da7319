#include "graphs/model/cross_section_model.h"

#include <gtest/gtest.h>

#include "components/missing_value.h"
#include "fields/field.h"
#include "processing/orv_processed_data.h"

namespace tarvik::graphs {
namespace {

// Stations at the given locations, each strip halfway to its neighbours, with depths, shares
// of the discharge and edges at both ends.
struct Section {
    Section(std::vector<double> locations, std::vector<double> starts, std::vector<double> ends,
            std::vector<double> depths, std::vector<double> percents) {
        const int n = static_cast<int>(locations.size());
        data.BuildFieldTables(0, 4, 3, 0);
        // The shares as stored: of a rated discharge.
        data.SettingsTree()
            ->CreateNode("SiteInformation")
            ->SetItem("RatedDischargeInM3", Variant(100.0));
        data.EnsureStationRows(n, 4);
        for (int s = 0; s < n; ++s) {
            const auto i = static_cast<std::size_t>(s);
            data.StationColumn("ProfileLocation")->Set(i, locations[i]);
            data.StationColumn("ProfileStart")->Set(i, starts[i]);
            data.StationColumn("ProfileEnd")->Set(i, ends[i]);
            data.StationColumn("WaterDepth")->Set(i, depths[i]);
            data.StationColumn("PercentDischarge")->Set(i, percents[i]);
            data.StationColumn("IsEdge")->Set(i, s == 0 || s == n - 1 ? 1.0 : 0.0);
        }
    }
    COrvProcessedData data;
    CrossSectionModel model;
};

// The deepest station is index 2 with 2.0, and the largest share, 10.0, is at index 3. The strips
// join without gaps from 0 to 40.
Section FiveStations() {
    return Section({0, 10, 20, 30, 40}, {0, 5, 15, 25, 35}, {5, 15, 25, 35, 40}, {0, 1, 2, 1.5, 0},
                   {0, 0.5, 1.0, 10.0, 0});
}

// Drawing the section only reads: the next whole processing pass must not run again for it.
TEST(CrossSection, ReloadingLeavesTheDocumentUnchanged) {
    Section s = FiveStations();
    const std::uint64_t before = s.data.Revision();
    ASSERT_TRUE(s.model.Reload(s.data, "Location"));
    EXPECT_EQ(s.data.Revision(), before);
}

TEST(CrossSection, StartedAtTheRightEdgeTheLocationAxisRunsFromTheFarEndToZero) {
    Section s = FiveStations();
    // DrawStyle 1 on the location field turns the axis round, so it starts at 40 and ends at 0.
    // The step stays positive.
    s.data.ProfileFields().Find("ProfileLocation")->Settings()->SetItem("DrawStyle", Variant(1));
    ASSERT_TRUE(s.model.Reload(s.data, "Location"));
    EXPECT_DOUBLE_EQ(s.model.XStart(), 40.0);
    EXPECT_DOUBLE_EQ(s.model.XEnd(), 0.0);
    EXPECT_DOUBLE_EQ(s.model.LocationAxis().step, 10.0);
    // The bottom lies 5 % below the deepest station: 2.0 * 1.05 = 2.1. The depth axis starts at
    // this value and ends at the surface.
    EXPECT_DOUBLE_EQ(s.model.YBottom(), 2.0 * 1.05);
    EXPECT_DOUBLE_EQ(s.model.DepthAxis().start, 2.0 * 1.05);
    EXPECT_DOUBLE_EQ(s.model.DepthAxis().end, 0.0);
    EXPECT_DOUBLE_EQ(s.model.DepthAxis().step, 1.0);  // twice the nice step of 2
}

TEST(CrossSection, StripsFromMinusOneToFortyRunFromMinusOneToFortyTwoInTens) {
    // The first strip begins at -1, to the left of its station at 0, and the axis starts at the
    // strip's edge and not at the station.
    Section s({0, 20, 40}, {-1, 10, 30}, {10, 30, 40}, {0, 2, 0}, {0, 100, 0});
    ASSERT_TRUE(s.model.Reload(s.data, "Location"));
    EXPECT_DOUBLE_EQ(s.model.XStart(), -1.0);
    EXPECT_DOUBLE_EQ(s.model.XEnd(), 42.0);
    EXPECT_DOUBLE_EQ(s.model.LocationAxis().step, 10.0);
}

TEST(CrossSection, AShareEqualToALevelTakesThatLevelsColour) {
    Section s = FiveStations();
    CField* share = s.data.ProfileFields().Find("PercentDischarge");
    share->Settings()->SetItem("WarningLevel", Variant(2.5));
    share->Settings()->SetItem("AlertLevel", Variant(12.0));
    share->Settings()->SetItem("WarningColor", Variant(std::uint32_t{0xFF102030}));
    ASSERT_TRUE(s.model.Reload(s.data, "Location"));
    EXPECT_EQ(s.model.ClassColor(2.4), s.model.NormalColor());
    EXPECT_EQ(s.model.ClassColor(2.5), 0xFF102030u);
    EXPECT_EQ(s.model.ClassColor(11.99), 0xFF102030u);
    EXPECT_EQ(s.model.ClassColor(12.0), s.model.AlertColor());
    EXPECT_EQ(s.model.LegendTexts(),
              (std::array<std::string, 4>{"% of rated Q", "< 2.5%", "2.5% to 12.0%", "> 12.0%"}));

    // Without the settings: 1 % and 10 %, orange and red, light grey below.
    share->Settings()->Delete("WarningLevel");
    share->Settings()->Delete("AlertLevel");
    share->Settings()->Delete("WarningColor");
    share->Settings()->Delete("AlertColor");
    share->ColumnSettings()[0]->Delete("PenColor");
    ASSERT_TRUE(s.model.Reload(s.data, "Location"));
    EXPECT_EQ(s.model.ClassColor(0.5), 0xFFDCDCDCu);
    EXPECT_EQ(s.model.ClassColor(1.0), 0xFFFFA500u);
    EXPECT_EQ(s.model.ClassColor(10.0), 0xFFFF0000u);
}

// With no rating entered (the usual case in the field) the stored shares are missing: the strips
// take the share of the measured total, and the legend and the tip say so. With a rating the
// stored share stays.
TEST(CrossSection, SharesOfTheMeasuredTotalWithoutARatingOfTheRatedWithOne) {
    Section s = FiveStations();
    const double q[] = {0.0, 1.0, 2.0, 7.0, 0.0};
    for (std::size_t i = 0; i < 5; ++i)
        s.data.StationColumn("DischargeTotal")->Set(i, q[i]);
    struct Case {
        double rated;
        std::string title;
        std::vector<double> percent;
    };
    for (const Case& c : {Case{100.0, "% of rated Q", {0, 0.5, 1.0, 10.0, 0}},
                          Case{0.0, "% of measured Q", {0, 10, 20, 70, 0}}}) {
        SCOPED_TRACE(c.rated);
        s.data.SettingsTree()
            ->CreateNode("SiteInformation")
            ->SetItem("RatedDischargeInM3", Variant(c.rated));
        if (c.rated == 0.0) {
            for (std::size_t i = 0; i < 5; ++i)  // as the pass leaves them without a rating
                s.data.StationColumn("PercentDischarge")->SetMissing(i);
        }
        ASSERT_TRUE(s.model.Reload(s.data, "Location"));
        EXPECT_EQ(s.model.SharesOfRated(), c.rated > 0.0);
        EXPECT_EQ(s.model.LegendTexts()[0], c.title);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(s.model.Stations()[i].percent, c.percent[i], 1e-9) << i;
        EXPECT_NE(s.model.TipText(3).find(c.title), std::string::npos) << s.model.TipText(3);
    }
    // Without a rating the station carrying 70 % is in the alert colour, not "< 1 %".
    s.data.SettingsTree()
        ->CreateNode("SiteInformation")
        ->SetItem("RatedDischargeInM3", Variant(0.0));
    ASSERT_TRUE(s.model.Reload(s.data, "Location"));
    EXPECT_EQ(s.model.ClassColor(s.model.Stations()[3].percent), s.model.AlertColor());
}

TEST(CrossSection, TipsNameTheEdgesAndTheVerticalsByTheNoun) {
    Section s = FiveStations();
    ASSERT_TRUE(s.model.Reload(s.data, "Location"));
    // Stations 0 and 4 are the edges and get fixed titles. Those between use the noun given to
    // Reload with the station's index, so index 3 reads "#3".
    EXPECT_EQ(s.model.TipTitle(0), "Start Edge (click to select)");
    EXPECT_EQ(s.model.TipTitle(3), "Location #3 (click to select)");
    EXPECT_EQ(s.model.TipTitle(4), "End Edge (click to select)");
    ASSERT_TRUE(s.model.Reload(s.data, "Vertical"));
    EXPECT_EQ(s.model.TipTitle(1), "Vertical #1 (click to select)");
    // One line per field present, the title padded to 20, the value in its precision.
    const std::string text = s.model.TipText(2);
    EXPECT_NE(text.find(" = 20.0 m"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n"), std::string::npos) << text;
    const std::string first = text.substr(0, text.find("\r\n"));
    EXPECT_EQ(first.find(" = "), 20u) << first;
}

// A vertical whose depth is missing (stored as the marker): no strip down to 32767 m, no bed
// point, no axis to it, and its tip says "-" as the command-line tool does.
TEST(CrossSection, AMissingDepthIsNeverDrawnNorScaled) {
    Section s = FiveStations();
    s.data.StationColumn("WaterDepth")->Set(3, kMissingValue);
    s.data.StationColumn("WaterDepth")->SetMissing(2);
    ASSERT_TRUE(s.model.Reload(s.data, "Location"));
    for (int i : {2, 3}) {
        const CrossSectionStation& st = s.model.Stations()[static_cast<std::size_t>(i)];
        EXPECT_FALSE(st.depthKnown) << i;
        EXPECT_EQ(st.depth, 0.0) << i;
        const std::string tip = s.model.TipText(i);
        EXPECT_NE(tip.find(" = - m"), std::string::npos) << tip;
        EXPECT_EQ(tip.find("32767"), std::string::npos) << tip;
    }
    EXPECT_TRUE(s.model.Stations()[1].depthKnown);
    EXPECT_NEAR(s.model.YBottom(), 1.05, 1e-12);  // the deepest known, 1 m, with its margin
    const CrossSectionLayout l = s.model.Layout({0, 0, 800, 300}, 100, 60);
    EXPECT_EQ(s.model.StationRect(3, l).h, 0);
}

TEST(CrossSection, LayoutScalesAndHitTesting) {
    Section s = FiveStations();
    ASSERT_TRUE(s.model.Reload(s.data, "Location"));
    const RectI client{0, 0, 800, 300};
    const CrossSectionLayout l = s.model.Layout(client, 100, 60);
    // Rectangles are x, y, width and height. The legend starts at 674 and the plot ends at 70 +
    // 594 = 664, which leaves a gap of 10. The location axis starts 10 below the plot's end at
    // 255.
    EXPECT_EQ(l.legend, (RectI{800 - 100 - 26, 7, 119, 75}));
    EXPECT_EQ(l.plot, (RectI{70, 10, 674 - 80, 245}));
    EXPECT_EQ(l.xAxis, (RectI{70, 265, 594, 25}));
    EXPECT_EQ(l.yAxis, (RectI{10, 10, 50, 245}));
    // Location 0 at the plot's left, the water surface at its top, the deepest bed at 1/1.05.
    EXPECT_EQ(l.X(0.0), 70);
    EXPECT_EQ(l.Y(0.0), 10);
    // The position is cut to a whole pixel: 10 + 245 * (2.0 / 2.1) is about 243.3, so the bed lies
    // at 243 and the station's rectangle is 233 high.
    EXPECT_EQ(l.Y(2.0), static_cast<int>(10 + 245 * (2.0 / 2.1)));
    const RectI r = s.model.StationRect(2, l);
    EXPECT_EQ(r.x, l.X(15.0));
    EXPECT_EQ(r.w, l.X(25.0) - l.X(15.0));
    EXPECT_EQ(r.y, 10);
    EXPECT_EQ(r.h, l.Y(2.0) - 10);

    EXPECT_EQ(s.model.HitTest(l.X(20.0), 100, l), 2);
    // Location 12 belongs to station 1, whose strip runs from 5 to 15. Its bed at depth 1 lies
    // near pixel 126, so a point at height 100 is still in the water.
    EXPECT_EQ(s.model.HitTest(l.X(12.0), 100, l), 1);
    // Below the plot, even under a strip: nothing.
    EXPECT_EQ(s.model.HitTest(l.X(20.0), l.plot.y + l.plot.h, l), -1);
    EXPECT_EQ(s.model.HitTest(l.X(20.0), l.plot.y - 1, l), -1);
}

TEST(CrossSection, AStartEdgeWithoutADepthYetGivesAnAxisFromTheSurface) {
    Section s({0}, {0}, {0}, {0}, {0});
    // The row exists but its depth is missing, which differs from the 0 the constructor wrote.
    // Reload must still succeed and use 0 as the bottom.
    s.data.StationColumn("WaterDepth")->SetMissing(0);
    ASSERT_TRUE(s.model.Reload(s.data, "Location"));
    EXPECT_DOUBLE_EQ(s.model.YBottom(), 0.0);
    EXPECT_DOUBLE_EQ(s.model.DepthAxis().start, 0.0);
    EXPECT_DOUBLE_EQ(s.model.DepthAxis().step, 2.0);  // twice the nice step of nothing
}

TEST(CrossSection, WithoutTheDepthColumnNothingIsDrawnAndTheRangesStay) {
    // No field tables are built here, so the document has no depth column. Reload reports false,
    // and the location range reads 0 to 10 although nothing was loaded.
    COrvProcessedData empty;
    CrossSectionModel model;
    EXPECT_FALSE(model.Reload(empty, "Location"));
    EXPECT_FALSE(model.Drawable());
    EXPECT_DOUBLE_EQ(model.XStart(), 0.0);
    EXPECT_DOUBLE_EQ(model.XEnd(), 10.0);
}

}  // namespace
}  // namespace tarvik::graphs
