// The fit review of the extrapolation on composite profiles built from known laws: verticals of
// several depths measured as the instrument measures them (cells from below the blanking
// distance down to 90 % of the depth), so each vertical covers another part of the depth.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "processing/extrapolation_fit.h"

namespace tarvik {
namespace {

using Law = std::function<double(double)>;

Law OpenWater(double e) {
    return [e](double z) { return std::pow(z, e); };
}
// Vanishing at the bed and at the ice underside, as the simulator's rivers under ice.
Law UnderIce(double e) {
    return [e](double z) { return std::pow(z, e) * std::pow(1.0 - z, e); };
}

// One vertical of `depth` m of flowing water: cells of 0.2 m from 0.25 m below its top down to
// 90 % of the depth, at most 25; speeds over their mean.
NormalizedVertical Measure(double depth, const Law& law) {
    NormalizedVertical v;
    constexpr double kCell = 0.2;
    for (double d = 0.25 + kCell / 2; d + kCell / 2 <= 0.9 * depth && v.z.size() < 25; d += kCell) {
        v.z.push_back((depth - d) / depth);
        v.u.push_back(law(v.z.back()));
    }
    double mean = 0.0;
    for (double u : v.u)
        mean += u / static_cast<double>(v.u.size());
    for (double& u : v.u)
        u /= mean;
    return v;
}

CompositeProfiles Section(const Law& law, bool underIce, std::vector<double> depths = {}) {
    if (depths.empty())
        for (double d = 1.2; d <= 5.0; d += 0.2)
            depths.push_back(d);
    CompositeProfiles ps;
    ps.maxCells = 25;
    CompositeProfile& p = underIce ? ps.underIce : ps.openWater;
    for (double d : depths)
        p.verticals.push_back(Measure(d, law));
    ComputeBins(ps.openWater);
    ComputeBins(ps.underIce);
    return ps;
}

TEST(ExtrapolationFit, RecoversTheOpenWaterPowerLaw) {
    for (const double e : {0.1, 1.0 / 6.0, 0.25, 0.4}) {
        SCOPED_TRACE(e);
        const ExtrapolationReview r = ReviewExtrapolation(Section(OpenWater(e), false), {});
        ASSERT_TRUE(r.canSuggest) << r.reason;
        EXPECT_EQ(r.suggested.sameTopBottom, 0);  // one law for the whole profile
        EXPECT_EQ(r.suggested.topFitType, 1);
        EXPECT_EQ(r.suggested.topEntireProfile, 0);
        EXPECT_NEAR(r.suggested.topExponent, e, 0.0015);
        EXPECT_LT(r.suggestedResidual, 1e-3);
        // Discard and shallow-water settings are not the fit's to change.
        EXPECT_EQ(r.suggested.discardType, ExtrapolationSettings{}.discardType);
        EXPECT_EQ(r.suggested.discardPercent, ExtrapolationSettings{}.discardPercent);
    }
}

TEST(ExtrapolationFit, TheRiversOwnLawFitsBetterThanAnotherExponent) {
    const CompositeProfiles ps = Section(OpenWater(0.25), false);
    ExtrapolationSettings own;
    own.topExponent = 0.25;
    ExtrapolationSettings other;  // 1/6
    ASSERT_TRUE(FitResidual(ps, own) && FitResidual(ps, other));
    EXPECT_LT(*FitResidual(ps, own), 1e-3);
    EXPECT_GT(*FitResidual(ps, other), 0.02);

    const ExtrapolationReview r = ReviewExtrapolation(ps, other);
    ASSERT_TRUE(r.currentResidual);
    EXPECT_NEAR(*r.currentResidual, *FitResidual(ps, other), 1e-12);
    EXPECT_NEAR(r.suggestedResidual, *FitResidual(ps, r.suggested), 1e-12);
}

// Under ice the profile vanishes at the ice too; the default power law, scaled on the whole
// measured profile, is not what such a profile does near the bed or the ice.
TEST(ExtrapolationFit, UnderIceSuggestsWhatFitsBetterThanTheDefault) {
    const CompositeProfiles ps = Section(UnderIce(0.2), true);
    const ExtrapolationReview r = ReviewExtrapolation(ps, {});
    ASSERT_TRUE(r.canSuggest) << r.reason;
    ASSERT_TRUE(r.currentResidual);
    EXPECT_GT(*r.currentResidual, 0.03);
    EXPECT_LT(r.suggestedResidual, *r.currentResidual / 3.0);
    EXPECT_NE(r.suggested, ExtrapolationSettings{});
}

TEST(ExtrapolationFit, OpenWaterAndIceAreJudgedEachWithItsOwnLaw) {
    CompositeProfiles ps = Section(OpenWater(0.2), false);
    const CompositeProfiles ice = Section(OpenWater(0.2), true);
    ps.underIce = ice.underIce;
    // The same vertical profile from the bed: the bottom law fits both alike, but under ice the
    // top layer's law runs from the ice, which this river does not do.
    const ExtrapolationReview r = ReviewExtrapolation(ps, {});
    ASSERT_TRUE(r.canSuggest);
    const auto bottomOnly = [&](const CompositeProfile& p) {
        return LayerLawCurve(p, ProfileLayer::Bottom, {1, 0.2, 0, 1}, 5);
    };
    const auto open = bottomOnly(ps.openWater);
    const auto frozen = bottomOnly(ps.underIce);
    ASSERT_EQ(open.size(), 5u);
    ASSERT_EQ(frozen.size(), 5u);
    for (std::size_t i = 0; i < open.size(); ++i)
        EXPECT_NEAR(open[i].second, frozen[i].second, 1e-9);
    const auto openTop = LayerLawCurve(ps.openWater, ProfileLayer::Top, {1, 0.2, 0, 1}, 3);
    const auto iceTop = LayerLawCurve(ps.underIce, ProfileLayer::Top, {1, 0.2, 0, 1}, 3);
    ASSERT_EQ(iceTop.size(), 3u);
    EXPECT_NEAR(iceTop.back().first, 1.0, 1e-12);
    EXPECT_NEAR(iceTop.back().second, 0.0, 1e-12);  // vanishes at the ice
    EXPECT_GT(openTop.back().second, 1.0);
}

TEST(ExtrapolationFit, FewCellsCannotSuggest) {
    const struct {
        const char* name;
        std::vector<double> depths;
    } cases[] = {
        {"no verticals", {}},
        {"two shallow verticals", {0.9, 1.0}},
        {"deep verticals only reach the top", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompositeProfiles ps;
        for (double d : c.depths)
            ps.openWater.verticals.push_back(Measure(d, OpenWater(0.2)));
        if (std::string(c.name).starts_with("deep"))
            for (int i = 0; i < 10; ++i) {
                NormalizedVertical v;
                for (double z : {0.9, 0.8, 0.7, 0.6})
                    v.z.push_back(z), v.u.push_back(1.0);
                ps.openWater.verticals.push_back(v);
            }
        ComputeBins(ps.openWater);
        const ExtrapolationReview r = ReviewExtrapolation(ps, {});
        EXPECT_FALSE(r.canSuggest);
        EXPECT_TRUE(r.reason.starts_with("Too few measured cells to suggest an extrapolation"))
            << r.reason;
        EXPECT_EQ(r.suggested, r.current);
    }
}

TEST(ExtrapolationFit, BinsHoldMediansQuartilesAndEnoughCells) {
    CompositeProfile p;
    NormalizedVertical v;
    // Bin 10 (0.50 .. 0.55): five cells; bin 2: two cells, too few to count.
    for (double u : {0.9, 1.3, 1.0, 1.1, 1.2})
        v.z.push_back(0.52), v.u.push_back(u);
    for (double u : {0.7, 0.8})
        v.z.push_back(0.12), v.u.push_back(u);
    p.verticals.push_back(v);
    ComputeBins(p);
    const ProfileBin& b = p.bins[10];
    EXPECT_EQ(b.count, 5);
    EXPECT_TRUE(b.valid);
    EXPECT_NEAR(b.median, 1.1, 1e-12);
    EXPECT_NEAR(b.lower, 1.0, 1e-12);
    EXPECT_NEAR(b.upper, 1.2, 1e-12);
    EXPECT_NEAR(b.z, 0.52, 1e-12);
    EXPECT_DOUBLE_EQ(b.zLow, 0.5);
    EXPECT_DOUBLE_EQ(b.zHigh, 0.55);
    EXPECT_EQ(p.bins[2].count, 2);
    EXPECT_FALSE(p.bins[2].valid);
    EXPECT_EQ(p.ValidBins(), 1);
}

TEST(ExtrapolationFit, TheSuggestionReadsAsSettingKeys) {
    ExtrapolationSettings s;
    s.sameTopBottom = 1;
    s.topFitType = 0;
    s.topEntireProfile = 1;
    s.numTopCells = 2;
    s.bottomExponent = 0.125;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"SameTopBottom", "1"},
        {"TopFitType", "0"},
        {"TopExponent", "0.166666666666667"},
        {"TopEntireProfile", "1"},
        {"NumTopCells", "2"},
        {"BottomFitType", "1"},
        {"BottomExponent", "0.125"},
        {"BottEntireProfile", "0"},
        {"NumBottomCells", "1"}};
    EXPECT_EQ(FitSettingTexts(s), expected);
    EXPECT_EQ(DescribeExtrapolation(s),
              "top constant from the first 2 cells, bottom power fit 0.125 over the entire "
              "profile");
    s.sameTopBottom = 0;
    EXPECT_EQ(FitSettingTexts(s).size(), 5u);
}

}  // namespace
}  // namespace tarvik
