// The fit review's plot model: the series it draws from a review and the settings edited, and
// its axes.
#include <gtest/gtest.h>

#include <cmath>

#include "graphs/model/profile_fit_plot.h"

namespace tarvik::graphs {
namespace {

// Verticals of 1.2 to 5 m under a 1/5 power law, cells of 0.2 m from 0.25 m down to 90 %.
ExtrapolationReview Review(bool underIce) {
    CompositeProfiles ps;
    CompositeProfile& p = underIce ? ps.underIce : ps.openWater;
    for (double depth = 1.2; depth <= 5.0; depth += 0.2) {
        NormalizedVertical v;
        for (double d = 0.35; d + 0.1 <= 0.9 * depth; d += 0.2) {
            const double z = (depth - d) / depth;
            v.z.push_back(z);
            v.u.push_back(std::pow(z, 0.2) * (underIce ? std::pow(1.0 - z, 0.2) : 1.0));
        }
        p.verticals.push_back(v);
    }
    ComputeBins(ps.openWater);
    ComputeBins(ps.underIce);
    return ReviewExtrapolation(ps, {});
}

std::vector<std::string> Names(const PlotState& plot) {
    std::vector<std::string> out;
    for (const GraphSeries& s : plot.left)
        out.push_back(s.name);
    return out;
}

TEST(ProfileFitPlot, MediansQuartilesAndTheLawsOfBothSettings) {
    const ExtrapolationReview review = Review(false);
    ASSERT_TRUE(review.canSuggest);
    ProfileFitPlot plot;
    plot.Build(review, review.current);
    const std::vector<std::string> expected = {
        "Open water: median",    "Open water: first quartile", "Open water: third quartile",
        "Best fit: top",         "Best fit: bottom",           "These settings: top",
        "These settings: bottom"};
    EXPECT_EQ(Names(plot.Plot()), expected);
    const GraphSeries& median = plot.Plot().left[0];
    EXPECT_TRUE(median.drawDots);
    EXPECT_FALSE(median.drawLine);
    // One point a bin: valid where the bin counts, its height the mean of its cells.
    ASSERT_EQ(median.count, kNormalizedBins);
    for (int b = 0; b < kNormalizedBins; ++b) {
        const ProfileBin& bin = review.profiles.openWater.bins[static_cast<std::size_t>(b)];
        const auto i = static_cast<std::size_t>(b);
        ASSERT_EQ(median.x->IsValid(i), bin.valid) << b;
        if (bin.valid) {
            EXPECT_EQ(median.x->Value(i), bin.median);
            EXPECT_EQ(median.y->Value(i), bin.z);
        }
    }
    // The laws over their zones: the bottom third from the bed, the top third to the surface.
    const GraphSeries& bottom = plot.Plot().left[6];
    ASSERT_EQ(bottom.count, kLawCurvePoints);
    EXPECT_EQ(bottom.y->Value(0), 0.0);
    EXPECT_NEAR(bottom.y->Value(kLawCurvePoints - 1), kBottomZoneTop, 1e-12);
    EXPECT_EQ(bottom.x->Value(0), 0.0);  // a power law vanishes at the bed
    EXPECT_EQ(plot.Plot().left[3].dashStyle, 1);
    EXPECT_EQ(plot.Plot().left[5].dashStyle, 0);

    // The speed axis holds everything drawn, in steps of the axis rule; the height axis is 0-1.
    EXPECT_LE(plot.SpeedAxis().start, 0.0);
    EXPECT_GE(plot.SpeedAxis().end, 1.2);
    EXPECT_EQ(plot.Plot().xStart, plot.SpeedAxis().start);
    EXPECT_EQ(plot.HeightAxis().start, 0.0);
    EXPECT_EQ(plot.HeightAxis().end, 1.0);
}

TEST(ProfileFitPlot, FollowsTheEditedSettingsAndLeavesOutRefusedOnes) {
    const ExtrapolationReview review = Review(true);
    ProfileFitPlot plot;
    ExtrapolationSettings constant;
    constant.topFitType = 0;
    plot.Build(review, constant);
    const GraphSeries& top = plot.Plot().left[5];
    ASSERT_EQ(top.name, "These settings: top under ice");
    EXPECT_EQ(top.x->Value(0), top.x->Value(kLawCurvePoints - 1));  // constant
    ExtrapolationSettings power;
    plot.Build(review, power);
    const GraphSeries& iceTop = plot.Plot().left[5];
    EXPECT_NEAR(iceTop.x->Value(kLawCurvePoints - 1), 0.0, 1e-12);  // from the ice underside
    plot.Build(review, std::nullopt);
    EXPECT_EQ(plot.Plot().left.size(), 5u);  // the profile and the best fit only
}

TEST(ProfileFitPlot, NothingToDrawWithoutMeasuredCells) {
    ProfileFitPlot plot;
    plot.Build(ReviewExtrapolation(CompositeProfiles{}, {}), ExtrapolationSettings{});
    EXPECT_TRUE(plot.Plot().left.empty());
}

}  // namespace
}  // namespace tarvik::graphs
