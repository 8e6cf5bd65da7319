#include "processing/quality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>

#include "components/text_format.h"
#include "processing/profile_leave_out.h"
#include "support/orv_data_fixture.h"

namespace tarvik {
namespace {

using test::InstrumentShape;

// With 0.25 m cells these span 4 m, the depth of the clean verticals, so the bottom discard limits
// the usable cells there and not the size of the profile.
constexpr int kCells = 16;
constexpr int kSamples = 4;

struct Vertical {
    double x = 0.0;
    double depth = 4.0;
    // (east, north) mm/s of each sample; the section's normal points north.
    std::vector<std::array<int, 2>> samples =
        std::vector<std::array<int, 2>>(kSamples, std::array<int, 2>{0, 500});
    std::vector<int> headings = std::vector<int>(kSamples, 0);  // 0.1 degree
    int measuredCells = kCells;  // the cells below carry no velocity and no signal
    // A record damaged on the line: {sample, cell, north mm/s} and {sample, bottom depth cm}.
    std::optional<std::array<int, 3>> damagedCell;
    std::optional<std::array<int, 2>> damagedDepth;
    double surface = 0.0, iceDepth = 0.0, slushDepth = 0.0;
    double exponent = 1.0 / 6.0;  // of the power law the speeds follow over the depth
};

struct Plan {
    std::vector<Vertical> verticals;
    bool startEdge = true;
    bool endEdge = true;
    double edgeDepth = 0.5;
    double rated = 0.0;
    int bottomTrack = 2;  // 2: measured with the shallow-water ping
};

// Edges at 0 and 24 m, 23 verticals 1 m apart in 4 m of water flowing 0.5 m/s along the
// normal: every vertical carries about 4.3 % of the discharge, about 12 % of it extrapolated.
Plan CleanPlan() {
    Plan p;
    for (int i = 1; i <= 23; ++i) {
        Vertical v;
        v.x = i;
        p.verticals.push_back(v);
    }
    return p;
}

// The vertical's speed at cell c over its depth mean: a power law of open water from the bed,
// by default the one the default extrapolation assumes (cells 0.25 m from 0.2 m below the
// surface).
double PowerLawShare(const Vertical& v, int c) {
    const double flowing = v.depth - std::max({v.iceDepth, v.slushDepth, 0.0});
    const double z = (v.depth - (0.2 + (c + 0.5) * 0.25)) / flowing;
    return z > 0.0 && z < 1.0 ? (1.0 + v.exponent) * std::pow(z, v.exponent) : 1.0;
}

std::unique_ptr<COrvProcessedData> Build(const Plan& plan) {
    InstrumentShape shape;
    shape.cells = kCells;
    shape.profilesPerBurst = kSamples;
    shape.bottomTrack = plan.bottomTrack;
    auto d = test::MakeDocument(shape);
    auto setup = d->SystemTree()->CreateNode("Setup");
    setup->SetItem("CellSizeInCm", Variant(std::int32_t{25}));
    setup->SetItem("BlankingDistanceInCm", Variant(std::int16_t{20}));
    auto site = d->SettingsTree()->CreateNode("SiteInformation");
    site->SetItem("TransectAzimuthInDegrees", Variant(90.0));
    site->SetItem("RatedDischargeInM3", Variant(plan.rated));
    d->SettingsTree()
        ->CreateNode("Processing")
        ->CreateNode("ProfileExtrapolation")
        ->SetItem("DiscardPercent", Variant(5.0));
    d->ReadParameters();
    const auto edge = [&](double x) {
        d->Inputs() = StationInputs{};
        d->Inputs().profileLocation = x;
        d->Inputs().userWaterDepth = plan.edgeDepth;
        d->Inputs().isEdge = 1;
        d->AppendEdgeProfile();
    };
    if (plan.startEdge)
        edge(0.0);
    for (const Vertical& v : plan.verticals) {
        d->Inputs() = StationInputs{};
        d->Inputs().profileLocation = v.x;
        d->Inputs().userWaterDepth = v.depth;
        d->Inputs().surfaceType = v.surface;
        d->Inputs().iceDepth = v.iceDepth;
        d->Inputs().slushDepth = v.slushDepth;
        d->StartStation();
        for (std::size_t k = 0; k < v.samples.size(); ++k) {
            SampleRecord r = test::PlainRecord(shape, 0);
            const auto cm = static_cast<std::uint16_t>(v.depth * 100);
            r.btDepth = {cm, cm, cm, cm};
            if (v.damagedDepth && (*v.damagedDepth)[0] == static_cast<int>(k)) {
                const auto bad = static_cast<std::uint16_t>((*v.damagedDepth)[1]);
                r.btDepth = {bad, bad, bad, bad};
            }
            r.heading = static_cast<std::int16_t>(v.headings[k % v.headings.size()]);
            for (int c = 0; c < kCells; ++c) {
                const bool measured = c < v.measuredCells;
                const double law = PowerLawShare(v, c);
                r.velocity[0][c] = static_cast<std::int16_t>(
                    measured ? std::lround(v.samples[k][0] * law) : 32767);
                r.velocity[1][c] = static_cast<std::int16_t>(
                    measured ? std::lround(v.samples[k][1] * law) : 32767);
                r.velocity[2][c] = static_cast<std::int16_t>(measured ? 0 : 32767);
                for (auto& beam : r.amplitude)
                    beam[c] = measured ? beam[c] : 0;
            }
            if (v.damagedCell && (*v.damagedCell)[0] == static_cast<int>(k))
                r.velocity[1][(*v.damagedCell)[1]] = static_cast<std::int16_t>((*v.damagedCell)[2]);
            test::Append(*d, r);
        }
    }
    if (plan.endEdge)
        edge(24.0);
    d->ReprocessAll();
    return d;
}

// Repeated codes collapse into one, so a comparison shows which checks fired, not how often.
std::set<std::string> Codes(const std::vector<QualityFinding>& findings) {
    std::set<std::string> codes;
    for (const auto& f : findings)
        codes.insert(f.code);
    return codes;
}

std::string Describe(const std::vector<QualityFinding>& findings) {
    std::string out;
    for (const auto& f : findings)
        out += f.code + " (" + QualityLevelName(f.level) + "): " + f.message + "\n";
    return out;
}

TEST(QualityChecks, ACleanMeasurementHasNoFindings) {
    const auto d = Build(CleanPlan());
    const auto findings = CheckQuality(*d, QualityLimits{});
    EXPECT_TRUE(findings.empty()) << Describe(findings);
    EXPECT_FALSE(HasAlert(findings));
    // The fixture is what its comment says: the checks have something to look at.
    const DoubleArray* q = d->StationColumn("DischargeTotal");
    ASSERT_NE(q, nullptr);
    // One vertical stands for 1 m of width: 0.5 m/s x 4 m x 1 m = 2.0 m3/s, give or take the
    // extrapolation.
    EXPECT_NEAR(q->Value(12), 2.0, 0.1);
}

// change edits either the plan or the limits, starting from a clean plan and default limits, so
// the cases do not affect one another.
struct Case {
    const char* name;
    std::function<void(Plan&, QualityLimits&)> change;
    const char* code;
    QualityLevel level;
    std::optional<double> location;  // of the station found, m; none for the section
};

// Each measurement differs from the clean one in one respect and trips exactly one check.
TEST(QualityChecks, EachFaultTripsItsOwnCheck) {
    const std::vector<Case> cases = {
        {"vertical without velocity",
         [](Plan& p, QualityLimits&) { p.verticals[4].measuredCells = 0; }, "NoVelocity",
         QualityLevel::Alert, 5.0},
        // One cell leaves most of the vertical extrapolated: that check stays out of the way.
        {"one valid cell",
         [](Plan& p, QualityLimits& l) {
             p.verticals[4].measuredCells = 1;
             l.maxStationExtrapolatedInPercent = 100;
         },
         "FewCells", QualityLevel::Warning, 5.0},
        {"one vertical carrying too much",
         [](Plan& p, QualityLimits&) {
             for (auto& s : p.verticals[11].samples)
                 s = {0, 1500};
         },
         "StationShare", QualityLevel::Alert, 12.0},
        {"too few verticals", [](Plan&, QualityLimits& l) { l.minVerticals = 24; }, "FewVerticals",
         QualityLevel::Warning, std::nullopt},
        {"depth step", [](Plan& p, QualityLimits&) { p.verticals[22].depth = 1.6; }, "DepthChange",
         QualityLevel::Warning, 23.0},
        {"uneven spacing",
         [](Plan& p, QualityLimits&) {
             Vertical v = p.verticals[9];
             v.x = 10.2;
             p.verticals.insert(p.verticals.begin() + 10, v);
             v.x = 10.4;
             p.verticals.insert(p.verticals.begin() + 11, v);
         },
         "UnevenSpacing", QualityLevel::Warning, 10.2},
        {"oblique flow",
         [](Plan& p, QualityLimits&) {
             for (auto& s : p.verticals[6].samples)
                 s = {300, 500};
         },
         "FlowAngle", QualityLevel::Warning, 7.0},
        {"reverse flow",
         [](Plan& p, QualityLimits&) {
             for (auto& s : p.verticals[6].samples)
                 s = {0, -200};
         },
         "ReverseFlow", QualityLevel::Warning, 7.0},
        {"vertical mostly extrapolated",
         [](Plan& p, QualityLimits&) { p.verticals[8].measuredCells = 2; }, "StationExtrapolated",
         QualityLevel::Warning, 9.0},
        {"section mostly extrapolated",
         [](Plan&, QualityLimits& l) { l.maxSectionExtrapolatedInPercent = 5; },
         "SectionExtrapolated", QualityLevel::Warning, std::nullopt},
        {"two stations at one location",
         [](Plan& p, QualityLimits&) {
             p.verticals.insert(p.verticals.begin() + 2, p.verticals[2]);
         },
         "SameLocation", QualityLevel::Alert, 3.0},
        {"no end edge", [](Plan& p, QualityLimits&) { p.endEdge = false; }, "EdgeMissing",
         QualityLevel::Warning, 23.0},
        {"heading swinging",
         [](Plan& p, QualityLimits&) {
             p.verticals[14].headings = {0, 150, 3550, 100};
         },
         "HeadingSpread", QualityLevel::Warning, 15.0},
        {"velocity varying",
         [](Plan& p, QualityLimits&) {
             p.verticals[14].samples = {{0, 100}, {0, 900}, {0, 100}, {0, 900}};
         },
         "VelocityVariation", QualityLevel::Warning, 15.0},
        // No water below the ice: no velocity either, but the ice is what the finding names.
        {"ice reaching the bed",
         [](Plan& p, QualityLimits&) {
             p.verticals[10].surface = 1;
             p.verticals[10].iceDepth = 4.2;
         },
         "IceToBed", QualityLevel::Alert, 11.0},
        {"far off the rating", [](Plan& p, QualityLimits&) { p.rated = 20.0; }, "RatedDischarge",
         QualityLevel::Alert, std::nullopt},
        {"profiles of another law than the extrapolation's",
         [](Plan& p, QualityLimits&) {
             for (Vertical& v : p.verticals)
                 v.exponent = 0.45;
         },
         "ExtrapolationFit", QualityLevel::Warning, std::nullopt},
        {"the same within a lenient limit",
         [](Plan& p, QualityLimits& l) {
             for (Vertical& v : p.verticals)
                 v.exponent = 0.45;
             l.maxExtrapolationMisfitInPercent = 50;
             l.minVerticals = 24;
         },
         "FewVerticals", QualityLevel::Warning, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan = CleanPlan();
        QualityLimits limits;
        c.change(plan, limits);
        const auto findings = CheckQuality(*Build(plan), limits);
        EXPECT_EQ(Codes(findings), std::set<std::string>{c.code}) << Describe(findings);
        if (findings.empty())
            continue;
        const QualityFinding& f = findings.front();
        EXPECT_EQ(f.level, c.level);
        EXPECT_EQ(f.location.has_value(), c.location.has_value());
        if (c.location && f.location) {
            EXPECT_DOUBLE_EQ(*f.location, *c.location);
        }
        EXPECT_EQ(f.station.has_value(), f.location.has_value());
        EXPECT_FALSE(f.message.empty());
        EXPECT_EQ(HasAlert(findings), c.level == QualityLevel::Alert);
    }
}

// A review kept from one measurement to the next reviews the extrapolation again when the
// profiles or the settings changed, and finds what a fresh review finds each time.
TEST(QualityChecks, KeptReviewWeighsTheExtrapolationAgainWhenItsInputsChange) {
    Plan steep = CleanPlan();
    for (Vertical& v : steep.verticals)
        v.exponent = 0.45;
    auto clean = Build(CleanPlan());
    auto misfit = Build(steep);
    QualityReview kept;
    const auto fits = [](const std::vector<QualityFinding>& findings) {
        return Codes(findings).count("ExtrapolationFit") == 1;
    };
    const auto same = [&kept](const COrvProcessedData& d, const std::string& where) {
        const std::vector<QualityFinding> fresh = CheckQuality(d, QualityLimits{});
        EXPECT_EQ(kept.Check(d, QualityLimits{}), fresh) << where;
        return fresh;
    };
    EXPECT_FALSE(fits(same(*clean, "clean")));
    EXPECT_TRUE(fits(same(*misfit, "steeper profiles")));
    EXPECT_FALSE(fits(same(*clean, "clean again")));
    const auto before = same(*misfit, "steeper again");
    EXPECT_TRUE(fits(before));
    // Other settings: the review weighs them, not those it weighed before.
    auto law = misfit->SettingsTree()->CreateNode("Processing")->CreateNode("ProfileExtrapolation");
    law->SetItem("TopExponent", Variant(0.45));
    law->SetItem("BottomExponent", Variant(0.45));
    misfit->ReprocessAll();
    EXPECT_NE(same(*misfit, "other settings"), before);
}

// The messages quote lengths, speeds and discharges in the unit system shown; what was checked
// stays in SI. Metric messages read as they always have.
TEST(QualityChecks, MessagesFollowTheUnitSystem) {
    struct UnitCase {
        const char* name;
        std::function<void(Plan&, QualityLimits&)> change;
        const char* code;
        std::string metric, english;  // a part of the message in each system
    };
    const std::vector<UnitCase> cases = {
        {"vertical without velocity, measured with the shallow-water ping",
         [](Plan& p, QualityLimits&) { p.verticals[4].measuredCells = 0; }, "NoVelocity",
         "Vertical at 5.00 m has no mean velocity: its discharge counts as 0. A smaller "
         "blanking distance would measure it.",
         "Vertical at 16.40 ft has no mean velocity: its discharge counts as 0. A smaller "
         "blanking distance would measure it."},
        {"vertical without velocity, measured without the ping",
         [](Plan& p, QualityLimits&) {
             p.bottomTrack = 1;
             p.verticals[4].measuredCells = 0;
         },
         "NoVelocity",
         "Vertical at 5.00 m has no mean velocity: its discharge counts as 0. The shallow-water "
         "ping or a smaller blanking distance would measure it.",
         "Vertical at 16.40 ft has no mean velocity: its discharge counts as 0. The shallow-water "
         "ping or a smaller blanking distance would measure it."},
        {"few cells without the ping",
         [](Plan& p, QualityLimits&) {
             p.bottomTrack = 1;
             p.verticals[4].measuredCells = 1;
         },
         "FewCells",
         "Vertical at 5.00 m has 1 valid cell(s), fewer than 2. The shallow-water ping or a "
         "smaller blanking distance would measure more.",
         "Vertical at 16.40 ft has 1 valid cell(s), fewer than 2. The shallow-water ping"},
        {"ice reaching the bed",
         [](Plan& p, QualityLimits&) {
             p.verticals[10].surface = 1;
             p.verticals[10].iceDepth = 4.2;
         },
         "IceToBed",
         "Vertical at 11.00 m: the ice or slush reaches the bed (effective depth -0.20 m).",
         "Vertical at 36.09 ft: the ice or slush reaches the bed (effective depth -0.66 ft)."},
        {"too few verticals", [](Plan&, QualityLimits& l) { l.minVerticals = 24; }, "FewVerticals",
         "23 verticals across 24.00 m; at least 24 are recommended.",
         "23 verticals across 78.74 ft; at least 24 are recommended."},
        {"no end edge", [](Plan& p, QualityLimits&) { p.endEdge = false; }, "EdgeMissing",
         "The section ends at 23.00 m without an edge.",
         "The section ends at 75.46 ft without an edge."},
        {"far off the rating", [](Plan& p, QualityLimits&) { p.rated = 20.0; }, "RatedDischarge",
         "off the rated 20.000 m3/s", "off the rated 706.293 cfs"},
        {"a damaged bottom depth",
         [](Plan& p, QualityLimits&) {
             p.verticals[6].damagedDepth = std::array<int, 2>{2, 2132};
         },
         "ProfileOutlier", "Vertical at 7.00 m: profile 28 ",
         "bottom depth 69.95 ft against 13.12 ft"},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan = CleanPlan();
        QualityLimits limits;
        c.change(plan, limits);
        const auto d = Build(plan);
        const auto metric = CheckQuality(*d, limits);
        const auto english = CheckQuality(*d, limits, FindingUnits::English());
        ASSERT_EQ(english.size(), metric.size());
        const auto at = std::find_if(metric.begin(), metric.end(),
                                     [&](const QualityFinding& f) { return f.code == c.code; });
        ASSERT_NE(at, metric.end()) << Describe(metric);
        const QualityFinding& m = *at;
        const QualityFinding& e = english[static_cast<std::size_t>(at - metric.begin())];
        EXPECT_NE(m.message.find(c.metric), std::string::npos) << m.message;
        EXPECT_NE(e.message.find(c.english), std::string::npos) << e.message;
        EXPECT_EQ(CheckQuality(*d, limits, FindingUnits::ForSystem(1)), metric);
        // Any stored value but 0 is metric, as the fields and exports read it.
        EXPECT_EQ(CheckQuality(*d, limits, FindingUnits::ForSystem(2)), metric);
        // Only the message differs: the value, the limit and the location stay in SI.
        QualityFinding same = e;
        same.message = m.message;
        EXPECT_EQ(same, m);
    }

    // A speed: the reverse flow's mean speed, quoted in ft/s.
    Plan plan = CleanPlan();
    for (auto& s : plan.verticals[6].samples)
        s = {0, -200};
    const auto d = Build(plan);
    const auto english = CheckQuality(*d, QualityLimits{}, FindingUnits::ForSystem(0));
    ASSERT_EQ(Codes(english), std::set<std::string>{"ReverseFlow"}) << Describe(english);
    const QualityFinding& f = english.front();
    EXPECT_LT(f.value, -0.1);
    EXPECT_EQ(f.message,
              Format("Vertical at 22.97 ft flows against the section normal (%.3f ft/s).",
                     f.value * 3.28084));
}

TEST(QualityChecks, OutOfOrderStations) {
    // A location changed afterwards (as in the data page) without the stations sorted again.
    Plan plan = CleanPlan();
    auto d = Build(plan);
    const StationEntry& s = d->Stations()[8];
    // Station 0 is the start edge, so entry 8 is the vertical at 8 m; at 6.5 m it now lies before
    // its predecessor at 7 m. The location goes to all profiles of the station, and both ends
    // count, hence the + 1.
    d->SetStationValue("ProfileLocation", 6.5, s.startProfile, s.endProfile - s.startProfile + 1);
    d->ReprocessAll();
    const auto findings = CheckQuality(*d, QualityLimits{});
    // Looks only for this code, since moving a station also changes the spacing and may raise
    // other findings.
    EXPECT_TRUE(Codes(findings).count("StationOrder")) << Describe(findings);
}

TEST(QualityChecks, ShareWarningBelowTheAlert) {
    Plan plan = CleanPlan();
    // About 3.2 of 47 m3/s, or 6.8 %: above the warning limit of 5 and below 10.
    for (auto& s : plan.verticals[11].samples)
        s = {0, 800};
    const auto findings = CheckQuality(*Build(plan), QualityLimits{});
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].code, "StationShare");
    EXPECT_EQ(findings[0].level, QualityLevel::Warning);
    EXPECT_EQ(findings[0].limit, 5.0);
    EXPECT_GT(findings[0].value, 5.0);
    EXPECT_LT(findings[0].value, 10.0);
}

// A vertical in nearly still water: its samples swing in direction and size as noise does. Below
// the minimum speed neither the angle nor the variation is a finding; with no minimum both are.
TEST(QualityChecks, NearlyStillWaterIsNoFlowAngleNorVariation) {
    Plan plan = CleanPlan();
    plan.verticals[0].samples = {{20, 10}, {0, 30}, {20, 10}, {0, 30}};  // 22 mm/s, 27 deg
    const auto d = Build(plan);
    struct Limit {
        double minSpeed;
        std::set<std::string> codes;
    };
    for (const Limit& l : {Limit{0.05, {}}, Limit{0.015, {"FlowAngle", "VelocityVariation"}},
                           Limit{0.0, {"FlowAngle", "VelocityVariation"}}, Limit{0.03, {}}}) {
        SCOPED_TRACE(l.minSpeed);
        QualityLimits limits;
        limits.minSpeedForChecksInMPerS = l.minSpeed;
        auto findings = CheckQuality(*d, limits);
        std::erase_if(findings,
                      [](const QualityFinding& f) { return !f.station || *f.station != 1; });
        EXPECT_EQ(Codes(findings), l.codes) << Describe(findings);
    }
    // The default is the one above.
    EXPECT_EQ(QualityLimits{}.minSpeedForChecksInMPerS, 0.05);
    Collection program;
    program.CreateNode("Quality")->SetItem("MinSpeedForChecksInMPerS", Variant(0.0));
    EXPECT_TRUE(Codes(CheckQuality(*d, program)).count("FlowAngle"));
}

// A record that passed the instrument's checksum with a damaged value: the profile is named
// with its station, by the cell speed or the bottom depth that lies outside the others.
TEST(QualityChecks, AProfileFarOutsideItsStationIsNamed) {
    struct OutlierCase {
        const char* name;
        std::function<void(Vertical&)> damage;
        const char* says;
    };
    const std::vector<OutlierCase> cases = {
        {"a cell speed",
         [](Vertical& v) {
             v.damagedCell = std::array<int, 3>{2, 3, -8214};
         },
         "speed -8.214 m/s against 0.554 m/s"},
        {"a bottom depth",
         [](Vertical& v) {
             v.damagedDepth = std::array<int, 2>{2, 2132};
         },
         "bottom depth 21.32 m against 4.00 m"},
    };
    for (const OutlierCase& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan = CleanPlan();
        c.damage(plan.verticals[6]);  // the vertical at 7 m, station 7 after the edge
        const auto d = Build(plan);
        const auto findings = CheckQuality(*d, QualityLimits{});
        const auto outlier = std::find_if(findings.begin(), findings.end(),
                                          [](const auto& f) { return f.code == "ProfileOutlier"; });
        ASSERT_NE(outlier, findings.end()) << Describe(findings);
        EXPECT_EQ(std::count_if(findings.begin(), findings.end(),
                                [](const auto& f) { return f.code == "ProfileOutlier"; }),
                  1);
        EXPECT_EQ(outlier->station, 7);
        const int row = 1 + 6 * kSamples + 2;  // after the start edge's profile
        EXPECT_EQ(outlier->profile, row);
        EXPECT_EQ(outlier->level, QualityLevel::Warning);
        EXPECT_GT(outlier->value, outlier->limit);
        EXPECT_NE(outlier->message.find("Vertical at 7.00 m: profile " + std::to_string(row + 1) +
                                        " lies far outside the station's others ("),
                  std::string::npos)
            << outlier->message;
        EXPECT_NE(outlier->message.find(c.says), std::string::npos) << outlier->message;

        QualityLimits lenient;
        lenient.maxProfileDeviationInSpreads = 1e6;
        const auto none = CheckQuality(*d, lenient);
        EXPECT_TRUE(std::none_of(none.begin(), none.end(),
                                 [](const auto& f) { return f.code == "ProfileOutlier"; }));
    }
}

TEST(QualityLimits, ReadFromTheProgramSettingsNodeWithDefaults) {
    Collection program;
    EXPECT_EQ(ReadQualityLimits(program), QualityLimits{});
    EXPECT_EQ(program.Count(), 0);  // nothing created
    program.CreateNode("Quality")->SetItem("MinVerticals", Variant(std::int32_t{15}));
    program.CreateNode("Quality")->SetItem("MaxFlowAngleInDegrees", Variant(30.0));
    const QualityLimits l = ReadQualityLimits(program);
    EXPECT_EQ(l.minVerticals, 15.0);
    EXPECT_EQ(l.maxFlowAngleInDegrees, 30.0);
    EXPECT_EQ(l.maxSpacingRatio, 2.0);

    Collection written;
    WriteQualityLimits(*written.CreateNode("Quality"), l);
    EXPECT_EQ(ReadQualityLimits(written), l);
    EXPECT_EQ(written.At("Quality")->Count(), 15);

    // Defaults fill the missing keys only.
    Collection filled;
    filled.CreateNode("Quality")->SetItem("MaxSpacingRatio", Variant(3.0));
    AddQualityDefaults(*filled.At("Quality"));
    EXPECT_EQ(filled.At("Quality")->Count(), 15);
    EXPECT_EQ(ReadQualityLimits(filled).maxSpacingRatio, 3.0);
    EXPECT_EQ(ReadQualityLimits(filled).minVerticals, 20.0);

    // The limits from the program settings reach the checks.
    Plan plan = CleanPlan();
    const auto d = Build(plan);
    EXPECT_TRUE(CheckQuality(*d, program).empty());
    program.CreateNode("Quality")->SetItem("MinVerticals", Variant(30.0));
    EXPECT_EQ(Codes(CheckQuality(*d, program)), std::set<std::string>{"FewVerticals"});
}

// The reviewer leaves the damaged profile out: the station's means are those of its other
// profiles again, the finding says the profile is left out, and putting it back restores the
// damaged result bit for bit. The choice is an item of the journal, which follows a deleted
// station.
TEST(QualityChecks, AProfileLeftOutOfItsStationNoLongerCounts) {
    Plan damagedPlan = CleanPlan();
    damagedPlan.verticals[6].damagedCell = std::array<int, 3>{2, 3, -8214};
    const auto d = Build(damagedPlan);
    const auto clean = Build(CleanPlan());
    const int row = 1 + 6 * kSamples + 2;  // after the start edge's profile
    const auto total = [](const COrvProcessedData& data) {
        const DoubleArray* q = data.StationColumn("DischargeTotal");
        double sum = 0.0;
        for (std::size_t i = 0; i < q->Count(); ++i)
            sum += q->IsValid(i) ? q->Value(i) : 0.0;
        return sum;
    };
    const auto count = [](const std::vector<QualityFinding>& f, const char* code) {
        return std::count_if(f.begin(), f.end(), [&](const auto& x) { return x.code == code; });
    };
    const double damaged = total(*d);
    ASSERT_GT(std::abs(damaged - total(*clean)), 0.01);

    ProfileLeaveOutResult r = LeaveProfileOut(*d, row, true);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.message, Format("Profile %d is left out of its station.", row + 1));
    EXPECT_NEAR(total(*d), total(*clean), 1e-9);
    EXPECT_TRUE(d->Changed());
    auto findings = CheckQuality(*d, QualityLimits{});
    EXPECT_EQ(count(findings, "ProfileOutlier"), 0) << Describe(findings);
    ASSERT_EQ(count(findings, "ProfileLeftOut"), 1) << Describe(findings);
    const auto left = std::find_if(findings.begin(), findings.end(),
                                   [](const auto& f) { return f.code == "ProfileLeftOut"; });
    EXPECT_EQ(left->station, 7);
    EXPECT_EQ(left->profile, row);
    EXPECT_EQ(left->message, Format("Vertical at 7.00 m: profile %d is left out of the "
                                    "station's means.",
                                    row + 1));
    // In the journal's current entry, where the other edits of this session are.
    ASSERT_NE(d->CurrentEntry(), nullptr);
    const CollectionPtr node = d->CurrentEntry()->At("SampleData")->At(kLeftOutNode);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Read<double>(Format("%d", row), 0.0), 1.0);

    // What is refused changes nothing.
    struct Refusal {
        int profile;
        bool leaveOut;
        std::string message;
    };
    const int last = d->ProfileCount() - 1;
    const std::vector<Refusal> refusals = {
        {row, true, Format("Profile %d is already left out of its station.", row + 1)},
        {row + 1, false, Format("Profile %d is not left out of its station.", row + 2)},
        {0, true, "Profile 1 is an edge entry; it cannot be left out."},
        {-1, true, "There is no profile 0 in this measurement."},
        {last + 1, true, Format("There is no profile %d in this measurement.", last + 2)},
    };
    const double leftOut = total(*d);
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.message);
        r = LeaveProfileOut(*d, c.profile, c.leaveOut);
        EXPECT_FALSE(r.changed);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(total(*d), leftOut);
    }
    // A station keeps at least one profile.
    const int first = row - 2;
    for (int p = first; p < first + kSamples - 1; ++p) {
        if (p != row) {
            EXPECT_TRUE(LeaveProfileOut(*d, p, true).changed);
        }
    }
    r = LeaveProfileOut(*d, first + kSamples - 1, true);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.message, Format("Profile %d is the last one its station counts; delete the "
                                "station instead.",
                                first + kSamples));
    for (int p = first; p < first + kSamples - 1; ++p) {
        if (p != row) {
            EXPECT_TRUE(LeaveProfileOut(*d, p, false).changed);
        }
    }

    // Deleting an earlier station moves the choice with the profile.
    const auto moved = Build(damagedPlan);
    ASSERT_TRUE(LeaveProfileOut(*moved, row, true).changed);
    moved->DeleteStation(2);
    moved->ReprocessAll();
    EXPECT_EQ(moved->LeftOutProfiles(), std::vector<int>{row - kSamples});

    r = LeaveProfileOut(*d, row, false);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.message, Format("Profile %d counts in its station again.", row + 1));
    EXPECT_EQ(total(*d), damaged);
    findings = CheckQuality(*d, QualityLimits{});
    EXPECT_EQ(count(findings, "ProfileOutlier"), 1);
    EXPECT_EQ(count(findings, "ProfileLeftOut"), 0);
}

}  // namespace
}  // namespace tarvik
