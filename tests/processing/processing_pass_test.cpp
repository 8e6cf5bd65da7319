#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "components/dates.h"
#include "processing/memory_store.h"
#include "processing/processing_engine.h"
#include "processing/sound_speed.h"
#include "test_data/synthetic_measurement.h"

namespace tarvik {
namespace {

// Bitwise equality of every processed value and mask of two stores.
void ExpectSameResults(const MemoryStore& a, const MemoryStore& b, const std::string& when) {
    const std::vector<double> va = a.AllResultValues();
    const std::vector<double> vb = b.AllResultValues();
    // Guards the indexing of vb below. ASSERT leaves only this helper, so the calling test carries
    // on to its next comparison.
    ASSERT_EQ(va.size(), vb.size()) << when;
    // Differences are counted instead of reported one by one, so a broken pass gives one message
    // per comparison. Comparing bytes also tells 0.0 from -0.0 and lets equal NaN bits match,
    // which == would not.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < va.size(); ++i)
        if (std::memcmp(&va[i], &vb[i], sizeof(double)) != 0)
            ++differing;
    EXPECT_EQ(differing, 0u) << when;
    EXPECT_TRUE(a.AllResultMasks() == b.AllResultMasks()) << when;
}

// Two measurements built from the same options get the same profiles. One is processed only
// through ProcessAppendedProfile, the other from profile 0 after every append, and comparing at
// each step shows the first profile at which the two routes part.
TEST(ProcessingPass, AppendedProfilesMatchFullReprocessing) {
    for (bool sorted : {false, true}) {
        SyntheticOptions o;
        o.stations = 6;
        o.profilesPerStation = 5;
        o.cells = 24;
        SyntheticMeasurement inc(o);
        SyntheticMeasurement full(o);
        // Collected out of location order; with sorting on, the third station moves.
        const double locations[] = {1.0, 3.0, 2.0, 4.0, 5.0, 6.0};
        for (int i = 0; i < o.stations; ++i) {
            for (SyntheticMeasurement* m : {&inc, &full}) {
                m->StartStation(locations[i]);
                // Selecting station 0 has the pass order the stations by location, so the one at
                // 2.0 moves ahead of the one at 3.0 while later profiles are still being appended.
                if (sorted)
                    m->Store().SetSelectedStation(0);
            }
            // The edges lie at 1.0 and 6.0, the two extremes, so they stay first and last whether
            // or not the list is sorted. Each gets a single profile.
            const bool edge = i == 0 || i == o.stations - 1;
            for (int j = 0; j < (edge ? 1 : o.profilesPerStation); ++j) {
                inc.AppendProfile(edge);
                full.AppendProfile(edge);
                ProcessAppendedProfile(inc.Store(), inc.Params());
                ComputeProfilesAndStations(full.Store(), full.Params(), 0,
                                           full.Store().ProfileCount());
                ExpectSameResults(inc.Store(), full.Store(),
                                  "station " + std::to_string(i) + " profile " + std::to_string(j));
            }
        }
        // The results are real numbers, not a pair of empty tables.
        EXPECT_EQ(full.Store().StationRowCount(), 6);
        // Row 2 is an interior station in either order, so it must have a positive discharge and a
        // valid mean speed.
        EXPECT_GT(full.Store().Station("DischargeTotal", 0, 2).value, 0.0);
        EXPECT_EQ(full.Store().Station("CorrMeanSpeed", 0, 2).mask, 255);
    }
}

// A pass big enough to be shared among threads gives the bits of the same profiles processed
// a few at a time (never shared), including stations cut by those pieces.
TEST(ProcessingPass, SharedPassMatchesPiecewiseProcessing) {
    SyntheticOptions o;
    o.stations = 13;
    o.profilesPerStation = 70;  // 910 profiles: several parts on any machine with two cores
    o.cells = 30;
    SyntheticMeasurement whole(o);
    SyntheticMeasurement pieces(o);
    whole.CollectAll();
    pieces.CollectAll();
    ComputeProfilesAndStations(whole.Store(), whole.Params(), 0, whole.Store().ProfileCount());
    const int n = pieces.Store().ProfileCount();
    // 97 shares no factor with the 70 profiles of a station, so the piece boundaries drift through
    // the stations instead of lining up with them. Unless n is a multiple of 97, the last call
    // also asks for more profiles than remain, and the pass has to stop at the end of the table.
    for (int first = 0; first < n; first += 97)
        ComputeProfilesAndStations(pieces.Store(), pieces.Params(), first, 97);
    ExpectSameResults(whole.Store(), pieces.Store(), "shared pass");
    EXPECT_GT(whole.Store().Station("DischargeTotal", 0, 6).value, 0.0);
}

// Profiles left out of their stations count in no mean, whichever way the pass reaches the
// station: averaged while its cells are fresh (shared among threads), a few profiles at a time,
// or appended one by one.
TEST(ProcessingPass, LeftOutProfilesCountInNoMeanOnEveryPath) {
    SyntheticOptions o;
    o.stations = 13;
    o.profilesPerStation = 70;
    o.cells = 30;
    // Station s (1 to 11, between the edges) holds profiles 70 s - 69 .. 70 s: the first of
    // station 1, two in the middle of station 6, the last of station 11.
    const std::vector<int> leftOut = {1, 5 * 70 + 36, 5 * 70 + 37, 11 * 70};
    SyntheticMeasurement whole(o), pieces(o), kept(o);
    for (SyntheticMeasurement* m : {&whole, &pieces, &kept})
        m->CollectAll();
    whole.Store().SetLeftOutProfiles(leftOut);
    pieces.Store().SetLeftOutProfiles(leftOut);
    ComputeProfilesAndStations(whole.Store(), whole.Params(), 0, whole.Store().ProfileCount());
    ComputeProfilesAndStations(kept.Store(), kept.Params(), 0, kept.Store().ProfileCount());
    const int n = pieces.Store().ProfileCount();
    for (int first = 0; first < n; first += 97)
        ComputeProfilesAndStations(pieces.Store(), pieces.Params(), first, 97);
    ExpectSameResults(whole.Store(), pieces.Store(), "left out, shared and piecewise");

    // Only the stations that lost profiles change.
    for (int s = 0; s < 13; ++s) {
        const double a = whole.Store().Station("CorrMeanSpeed", 0, s).value;
        const double b = kept.Store().Station("CorrMeanSpeed", 0, s).value;
        if (s == 1 || s == 6 || s == 11)
            EXPECT_NE(a, b) << "station " << s;
        else
            EXPECT_EQ(a, b) << "station " << s;
    }

    SyntheticOptions small;
    small.stations = 4;
    small.profilesPerStation = 6;
    small.cells = 12;
    SyntheticMeasurement inc(small), full(small);
    inc.Store().SetLeftOutProfiles({1 + 2});  // in the second station, after the start edge
    full.Store().SetLeftOutProfiles({1 + 2});
    for (int i = 0; i < small.stations; ++i) {
        inc.StartStation(i + 1.0);
        full.StartStation(i + 1.0);
        const bool edge = i == 0 || i == small.stations - 1;
        for (int j = 0; j < (edge ? 1 : small.profilesPerStation); ++j) {
            inc.AppendProfile(edge);
            full.AppendProfile(edge);
            ProcessAppendedProfile(inc.Store(), inc.Params());
        }
    }
    ComputeProfilesAndStations(full.Store(), full.Params(), 0, full.Store().ProfileCount());
    ExpectSameResults(inc.Store(), full.Store(), "left out, appended");
}

// Stations are collected at 0, 4 and 2 m, two profiles each. Sorting reorders the list and the
// station rows, while the profile rows stay in the order of collection.
TEST(ProcessingPass, StationsAreListedByLocation) {
    SyntheticOptions o;
    o.stations = 3;
    o.edges = false;
    o.cells = 10;
    o.profilesPerStation = 2;
    SyntheticMeasurement m(o);
    for (double loc : {0.0, 4.0, 2.0}) {
        m.StartStation(loc);
        m.AppendProfile();
        m.AppendProfile();
    }
    m.Store().SetSelectedStation(0);
    ComputeProfilesAndStations(m.Store(), m.Params(), 0, m.Store().ProfileCount());
    const auto list = m.Store().Stations();
    EXPECT_EQ(list[1].location, 2.0);
    // The 2 m station was collected last, so its profiles are still 4 and 5 although it is now
    // second in the list.
    EXPECT_EQ(list[1].start, 4);
    for (int s = 0; s < 3; ++s) {
        // Station numbers follow the sorted position, counted from 1, and not the order of
        // collection.
        EXPECT_EQ(m.Store().Station("ProfileNumber", 0, s).value, s + 1.0);
        EXPECT_EQ(m.Store().Station("ProfileLocation", 0, s).value, 2.0 * s);
    }
    // Strips follow the sorted list: the 4 m station is the last.
    EXPECT_EQ(m.Store().Processed("ProfileStart", 0, 2).value, 3.0);
    // Profile 2 is the first one of the 4 m station. Its strip starts halfway to the 2 m
    // neighbour, at 3 m, and since there is no edge to close the section it reaches the same 1 m
    // beyond the station, to 5 m.
    EXPECT_EQ(m.Store().Processed("ProfileEnd", 0, 2).value, 5.0);
    EXPECT_EQ(m.Store().DrawStyle(), 0);
}

TEST(ProcessingPass, NothingHappensForAnEmptyRange) {
    SyntheticOptions o;
    o.stations = 2;
    o.cells = 5;
    SyntheticMeasurement m(o);
    m.CollectAll();
    ComputeProfilesAndStations(m.Store(), m.Params(), 0, 0);
    // A pass over the sorted list above leaves 0 here, so the -1 shows that a count of 0 returns
    // before the draw style is set. The mask below shows that no profile row was filled either.
    EXPECT_EQ(m.Store().DrawStyle(), -1);
    EXPECT_EQ(m.Store().Processed("ProfileNumber", 0, 0).mask, 0);
}

// One vertical between two edges, worked by hand from the raw cells.
struct HandStation {
    ProcessingParams p;
    // The arguments have to agree with the parameters: beams, bottom-track mode and cell rows.
    // Mode 2 needs one row more than p.cells, for the shallow-water cell.
    MemoryStore store{3, 1, 6};

    // Fills the raw tables and runs the pass, so the results can be read as soon as the object
    // exists. A later change to p or to a raw value shows only after another pass.
    HandStation() {
        p.cellSize = 0.5;
        p.blankingDistance = 0.25;  // N 0.5, F 0.75
        p.cells = 6;
        p.beams = 3;
        p.bottomTrackMode = 1;
        p.coordinateSystem = 1;
        p.salinityCorrectionMode = 1;
        p.userSalinity = 0.0;
        p.userTemperature = 10.0;
        p.correctedSalinity = 35.0;
        // With this azimuth the normal of the section points north, so velocity component 1 is the
        // speed through the section.
        p.transectAzimuth = 90.0;
        p.ratedDischarge = 10.0;
        p.applicationVersion = "1.20";
        auto& list = store.StationList();
        // Each entry holds the first profile, the last profile (inclusive) and the location. The
        // list is written by hand, so it must match the profiles added below, and each entry needs
        // its own station row.
        list = {{0, 0, 0.0}, {1, 2, 2.0}, {3, 3, 4.0}};
        store.SetSelectedStation(3);
        for (int s = 0; s < 3; ++s)
            store.AddStationRow();
        // Indexed by profile. The zeros for profiles 1 and 2 are not used, because those two take
        // a depth of 3 m.
        const double edgeDepth[] = {0.5, 0.0, 0.0, 1.0};
        const double location[] = {0.0, 2.0, 2.0, 4.0};
        for (int k = 0; k < 4; ++k) {
            store.AddProfile();
            const bool edge = k == 0 || k == 3;
            store.SetRaw(k, "IsEdge", 0, edge ? 1.0 : 0.0);
            store.SetRaw(k, "ProfileLocation", 0, location[k]);
            store.SetRaw(k, "UserWaterDepth", 0, edge ? edgeDepth[k] : 3.0);
            store.SetRaw(k, "SensorDepth", 0, 0.0);
            store.SetRaw(k, "VelCorrFactor", 0, 1.0);
            store.SetRaw(k, "SurfaceType", 0, 0.0);
            store.SetRaw(k, "Temperature", 0, 4.0);
            if (!edge) {
                store.SetRaw(k, "ProfileDate", 0, PackDate(2026, 12, 15));
                store.SetRaw(k, "ProfileTime", 0, PackTime(9, 0, k == 1 ? 10 : 20));
            }
        }
        for (int k : {1, 2}) {
            for (int r = 0; r < 6; ++r) {
                for (int b = 0; b < 3; ++b) {
                    store.SetRawCell(k, "SignalToNoiseRatio", b, r, 30.0);
                    store.SetRawCell(k, "StdDev", b, r, 0.05);
                }
                // Row 5 is centred at 0.75 + 5 * 0.5 = 3.25 m, deeper than the 3 m of water. It
                // keeps its signal and deviation values, so only the absent velocity can make its
                // results invalid.
                if (r == 5)
                    continue;  // below the bed: no velocity
                store.SetRawCell(k, "Velocity", 0, r, 0.0);
                // The two profiles differ on purpose: their mean, 1.1, cannot be mistaken for
                // either one.
                store.SetRawCell(k, "Velocity", 1, r, k == 1 ? 1.0 : 1.2);
                store.SetRawCell(k, "Velocity", 2, r, 0.01);
            }
        }
        ComputeProfilesAndStations(store, p, 0, 4);
    }
};

TEST(ProcessingPass, OneStationWorkedByHand) {
    HandStation h;
    const MemoryStore& s = h.store;
    // The ratio of the two sound speeds, about 1.0300, scales every measured velocity, so each
    // expected speed below carries this factor.
    const double k = 1489.99 / 1446.59;  // 0 to 35 ppt at 10 degrees
    // Cells: corrected, located, normal to the section.
    EXPECT_NEAR(s.ProcessedCell("Velocity", 1, 1, 0).value, k, 1e-12);
    EXPECT_EQ(s.ProcessedCell("Velocity", 1, 1, 5).mask, 0);
    // The first cell is centred at 0.75 m and the rows are 0.5 m apart, so row 2 lies at 0.75 + 2
    // * 0.5 = 1.75 m.
    EXPECT_DOUBLE_EQ(s.ProcessedCell("CellLocation", 0, 1, 2).value, 1.75);
    EXPECT_NEAR(s.ProcessedCell("CorrectedSpeed", 0, 2, 0).value, 1.2 * k, 1e-12);
    // Station cells: the mean of the two profiles.
    EXPECT_NEAR(s.StationCell("Velocity", 1, 1, 3).value, 1.1 * k, 1e-12);
    // No profile has a velocity in this row, so the station mean is masked out and its value is a
    // plain 0.0.
    EXPECT_EQ(s.StationCell("Velocity", 1, 1, 5).mask, 0);
    EXPECT_EQ(s.StationCell("Velocity", 1, 1, 5).value, 0.0);
    // Station row: means, dates as automation dates, profile number.
    EXPECT_EQ(s.Station("ProfileNumber", 0, 1).value, 2.0);
    EXPECT_EQ(s.Station("ProfileDate", 0, 1).value, *ToAutomationDate({2026, 12, 15}));
    // The profiles were taken at 9:00:10 and 9:00:20. Their mean, 9:00:15, is stored as a fraction
    // of a day.
    EXPECT_NEAR(s.Station("ProfileTime", 0, 1).value, (9 * 3600 + 15) / 86400.0, 1e-12);
    EXPECT_EQ(s.Station("ProfileDate", 0, 0).mask, 0);  // the edge has no date
    EXPECT_EQ(s.Station("WaterDepth", 0, 1).value, 3.0);
    // 10 % of 3 m discarded: n = trunc((2.7 - 0.5) / 0.5) = 4; layer 0.5 .. 2.5 m.
    EXPECT_EQ(s.Station("ValidCells", 0, 1).value, 4.0);
    EXPECT_EQ(s.Station("TotalValidCells", 0, 1).value, 4.0);
    const double v = 1.1 * k;
    // A speed that grows with height above the bed to the power 1/6 integrates to a power of 7/6.
    // The measured layer runs from 0.5 to 2.5 m above the bed, which gives L, and its flow of 2.0
    // * v fixes the scale of the curve.
    const double p = 7.0 / 6.0;
    const double L = std::pow(2.5, p) - std::pow(0.5, p);
    // The unmeasured top layer lies 2.5 to 3.0 m above the bed and the bottom one 0 to 0.5 m. Each
    // integral is divided by its 0.5 m thickness to give a mean speed: about 1.119 v at the top
    // and 0.722 v at the bottom, so the mean over the 3 m is about 0.974 v.
    const double top = (std::pow(3.0, p) - std::pow(2.5, p)) / L / 0.5 * 2.0 * v;
    const double bottom = std::pow(0.5, p) / L / 0.5 * 2.0 * v;
    const double mean = (2.0 * v + 0.5 * top + 0.5 * bottom) / 3.0;
    EXPECT_NEAR(s.Station("CorrMiddleSpeed", 0, 1).value, v, 1e-12);
    EXPECT_NEAR(s.Station("CorrTopSpeed", 0, 1).value, top, 1e-12);
    EXPECT_NEAR(s.Station("CorrBottomSpeed", 0, 1).value, bottom, 1e-12);
    EXPECT_NEAR(s.Station("CorrMeanSpeed", 0, 1).value, mean, 1e-12);
    EXPECT_NEAR(s.Station("MeanPrfSpeed", 0, 1).value, mean, 1e-12);
    EXPECT_NEAR(s.Station("MeanPrfDirection", 0, 1).value, 0.0, 1e-9);
    EXPECT_NEAR(s.Station("CorrMeanVel", 1, 1).value, 0.0, 1e-12);
    // Strips [0, 1], [1, 3], [3, 4].
    EXPECT_EQ(s.Station("ProfileStart", 0, 1).value, 1.0);
    EXPECT_EQ(s.Station("ProfileEnd", 0, 1).value, 3.0);
    EXPECT_EQ(s.Station("ProfileEnd", 0, 0).value, 1.0);
    EXPECT_EQ(s.Station("ProfileStart", 0, 2).value, 3.0);
    EXPECT_EQ(s.Station("ProfileEnd", 0, 2).value, 4.0);
    // Discharges: layers 0.5, 2.0 and 0.5 m over a 2 m strip; the edges carry the mean.
    const double q1 = 0.5 * top * 2 + 2.0 * v * 2 + 0.5 * bottom * 2;
    EXPECT_NEAR(s.Station("DischargeTop", 0, 1).value, 0.5 * top * 2, 1e-12);
    EXPECT_NEAR(s.Station("DischargeTotal", 0, 1).value, q1, 1e-12);
    EXPECT_NEAR(s.Station("Area", 0, 1).value, 6.0, 1e-12);
    // An edge has no velocity of its own and borrows the mean of the vertical beside it. Its strip
    // is 1 m wide, so the discharge is 1 * 0.5 * mean here and 1 * 1.0 * mean at the far edge.
    EXPECT_NEAR(s.Station("DischargeTotal", 0, 0).value, 0.5 * mean, 1e-12);
    EXPECT_NEAR(s.Station("DischargeTotal", 0, 2).value, 1.0 * mean, 1e-12);
    // The rated discharge is 10, so the percentage is 100 * q1 / 10.
    EXPECT_NEAR(s.Station("PercentDischarge", 0, 1).value, q1 * 10.0, 1e-12);
    EXPECT_NEAR(s.Station("FlowOnWidth", 0, 1).value, q1 / 2.0, 1e-12);
    // Profile rows carry zero station results and keep their correction factor.
    EXPECT_EQ(s.Processed("DischargeTotal", 0, 1).value, 0.0);
    EXPECT_EQ(s.Processed("VelCorrFactor", 0, 1).value, 1.0);
}

TEST(ProcessingPass, UncertaintyOfTheHandStation) {
    HandStation h;
    auto c = Collection::Create();
    ComputeUncertainty(h.store, h.p, *c);
    const double q1 = h.store.Station("DischargeTotal", 0, 1).value;
    // The edges count in the total that the variances are divided by, but they add no variance of
    // their own.
    const double q = q1 + h.store.Station("DischargeTotal", 0, 0).value +
                     h.store.Station("DischargeTotal", 0, 2).value;
    // One interior station: 3 m deep, 4 points (0.027), std error 0.05 / sqrt(2) per row.
    const double ue =
        (4 * 0.05 / std::sqrt(2.0)) / 4 / h.store.Station("CorrMeanSpeed", 0, 1).value;
    const double total = q1 * q1 * (ue * ue / 4 + 0.005 * 0.005 + 0.027 * 0.027);
    // The constant has to be the float value widened to double. It differs from 0.32 by about
    // 7e-9, which the tolerance of 1e-12 would not forgive.
    const double um = static_cast<double>(0.32f);
    auto iso = c->At("UncertaintyISO");
    EXPECT_NEAR(iso->Item("Uncert-Method").As<double>(),
                std::sqrt(q1 * q1 * 0.027 * 0.027 / (q * q)), 1e-12);
    EXPECT_NEAR(iso->Item("Uncert-Total").As<double>(),
                std::sqrt(um * um + 0.0001 + total / (q * q)), 1e-12);
    auto nn = c->At("UncertaintyNN");
    // The only interior vertical has no interior neighbours to be interpolated from, so its depth
    // and velocity terms vanish and just the fixed 0.01 is left.
    EXPECT_NEAR(nn->Item("Uncert-Total").As<double>(), 0.01, 1e-15);
}

// Seven stations 1 m apart, edges at both ends, five verticals of two profiles each with a
// uniform flow over every cell (constant fits, so a vertical's mean is its cell speed), from
// raw values. Directions and headings are per profile; a vertical of speed 0 has no velocity.
struct Section {
    static constexpr int kStations = 7;
    static constexpr int kRows = 6;
    ProcessingParams p;
    MemoryStore store{3, 0, kRows};
    double depth[kStations] = {0.5, 2.0, 3.0, 4.0, 3.0, 2.0, 0.5};
    double speed[kStations] = {0.0, 0.4, 0.6, 0.0, 0.6, 0.4, 0.0};
    // An ice depth above 0 also sets the sensor depth and a surface type of 1, and leaves depth
    // minus ice as the flowing depth.
    double iceDepth[kStations] = {};
    double direction[kStations][2] = {};
    double heading[kStations][2] = {};

    // Sets the parameters only. A test adjusts the arrays above first and then calls Process.
    Section() {
        p.cellSize = 0.5;
        p.blankingDistance = 0.25;  // N 0.5, F 0.75
        p.cells = kRows;
        p.beams = 3;
        p.bottomTrackMode = 0;
        p.coordinateSystem = 1;
        p.transectAzimuth = 90.0;  // the normal points north
        p.extrapolation.topFitType = 0;
        p.applicationVersion = "1.20";
    }

    // Appends the stations and profiles to the store and runs the pass. Call it once per object: a
    // second call would add another set of stations whose profile numbers start from 0 again.
    void Process() {
        auto& list = store.StationList();
        int profile = 0;
        for (int s = 0; s < kStations; ++s) {
            const bool edge = s == 0 || s == kStations - 1;
            const int count = edge ? 1 : 2;
            list.push_back({profile, profile + count - 1, 1.0 * s});
            store.AddStationRow();
            for (int i = 0; i < count; ++i, ++profile) {
                const int k = store.AddProfile();
                store.SetRaw(k, "IsEdge", 0, edge ? 1.0 : 0.0);
                store.SetRaw(k, "ProfileLocation", 0, 1.0 * s);
                store.SetRaw(k, "UserWaterDepth", 0, depth[s]);
                store.SetRaw(k, "SensorDepth", 0, iceDepth[s]);
                store.SetRaw(k, "VelCorrFactor", 0, 1.0);
                store.SetRaw(k, "SurfaceType", 0, iceDepth[s] > 0.0 ? 1.0 : 0.0);
                store.SetRaw(k, "IceDepth", 0, iceDepth[s]);
                store.SetRaw(k, "SlushDepth", 0, 0.0);
                store.SetRaw(k, "Heading", 0, heading[s][i]);
                for (int r = 0; r < kRows && !edge; ++r) {
                    for (int b = 0; b < 3; ++b)
                        store.SetRawCell(k, "SignalToNoiseRatio", b, r, 30.0);
                    // The signal is already stored, so such a vertical has good cells but no
                    // velocity, unlike an edge, which has no cells at all.
                    if (speed[s] == 0.0)
                        continue;
                    // Directions are clockwise from north, so the sine is the east component and
                    // the cosine the north one.
                    const double a = direction[s][i] * std::numbers::pi / 180.0;
                    store.SetRawCell(k, "Velocity", 0, r, speed[s] * std::sin(a));
                    store.SetRawCell(k, "Velocity", 1, r, speed[s] * std::cos(a));
                    store.SetRawCell(k, "Velocity", 2, r, 0.0);
                }
            }
        }
        store.SetSelectedStation(kStations);
        ComputeProfilesAndStations(store, p, 0, profile);
    }
};

// Plain averages would point the wrong way: 357 and 1 degrees would give 179 instead of 359, and
// 359.8 and 0.3 would give 180.05 instead of 0.05. The pair 80 and 100 checks that angles away
// from north still average to 90.
TEST(ProcessingPass, DirectionsAndHeadingsAverageAcrossNorth) {
    Section section;
    section.direction[1][0] = 357.0;
    section.direction[1][1] = 1.0;
    section.heading[1][0] = 359.8;
    section.heading[1][1] = 0.3;
    section.heading[2][0] = 80.0;
    section.heading[2][1] = 100.0;
    section.Process();
    const MemoryStore& s = section.store;
    for (int r = 0; r < Section::kRows; ++r) {
        EXPECT_NEAR(s.StationCell("Direction", 0, 1, r).value, 359.0, 1e-6) << "row " << r;
        EXPECT_EQ(s.StationCell("Direction", 0, 1, r).mask, 255);
    }
    EXPECT_NEAR(s.Station("Heading", 0, 1).value, 0.05, 1e-6);
    EXPECT_NEAR(s.Station("Heading", 0, 2).value, 90.0, 1e-9);
    EXPECT_EQ(s.Station("Heading", 0, 2).mask, 255);
    // Speeds are still the means of the components.
    EXPECT_NEAR(s.StationCell("Speed", 0, 1, 0).value, 0.4, 1e-12);
}

TEST(ProcessingPass, InterpolatedVarianceSkipsVerticalsWithoutVelocityAndTheIce) {
    Section section;
    section.iceDepth[2] = 0.5;  // 3 m of water under 0.5 m of ice
    section.Process();
    const MemoryStore& s = section.store;
    // The test depends on this: with a valid speed at station 3, the interpolation would have no
    // vertical to skip.
    ASSERT_EQ(s.Station("CorrMeanSpeed", 0, 3).mask, 0);
    ASSERT_NEAR(s.Station("CorrMeanSpeed", 0, 2).value, 0.6, 1e-12);
    auto c = Collection::Create();
    ComputeUncertainty(section.store, section.p, *c);
    // Flowing depths 2, 2.5, 4, 3, 2 m at the verticals: stations 2 to 4 miss the mean of their
    // neighbours by 0.5, 1.25 and 0 m.
    const double effective[] = {0.5, 2.0, 2.5, 4.0, 3.0, 2.0, 0.5};
    // The neighbours' means are 3, 2.75 and 3 m against flowing depths of 2.5, 4 and 3 m. The
    // factor 2/3 is the inverse of 1 + 1/4 + 1/4, the variance of a value less the mean of two
    // neighbours, and the 3 is the number of stations compared.
    const double sd = std::sqrt((2.0 / 3.0) / 3.0 * (0.25 + 1.5625));
    // Speeds: station 3 has none, so stations 2 and 4 are interpolated between their next
    // stations with a speed (1 and 4, 2 and 5), each missing 0.6 by 0.4 / 3.
    const double sv = std::sqrt((2.0 / 3.0) / 2.0 * 2.0 * (0.4 / 3.0) * (0.4 / 3.0));
    double q = 0.0, depth = 0.0, vel = 0.0;
    for (int j = 0; j < Section::kStations; ++j) {
        const double qj = s.Station("DischargeTotal", 0, j).value;
        q += qj;
        if (j == 0 || j == Section::kStations - 1)
            continue;
        const double rd = sd / effective[j];
        const double v = section.speed[j];
        // Station 3 has no speed to divide by and adds nothing to the velocity term, though its
        // depth term still counts.
        const double rv = v != 0.0 ? sv / v : 0.0;
        depth += qj * qj * rd * rd;
        vel += qj * qj * rv * rv;
    }
    auto nn = c->At("UncertaintyNN");
    EXPECT_NEAR(nn->Item("Uncert-Depth").As<double>(), std::sqrt(depth / (q * q)), 1e-12);
    EXPECT_NEAR(nn->Item("Uncert-Vel").As<double>(), std::sqrt(vel / (q * q)), 1e-12);
    EXPECT_NEAR(nn->Item("Uncert-Total").As<double>(), std::sqrt((depth + vel) / (q * q) + 0.0001),
                1e-12);
}

// Water and bottom track must both be turned by the declination before they are subtracted. Cell 0
// moves exactly as the bottom track does and must cancel; with the water alone turned, it would
// keep -sin(10 degrees), about -0.174, in the north component.
TEST(ProcessingPass, BottomTrackTurnsWithTheWater) {
    MemoryStore store(3, 1, 2);
    ProcessingParams p;
    p.cellSize = 0.5;
    p.cells = 2;
    p.beams = 3;
    p.bottomTrackMode = 1;
    p.coordinateSystem = 2;
    p.magneticDeclination = 10.0;
    p.velocityReference = 1;
    store.AddProfile();
    for (int b = 0; b < 3; ++b)
        store.SetRaw(0, "BtVelocity", b, b == 0 ? 1.0 : 0.0);
    for (int b = 0; b < 3; ++b) {
        store.SetRawCell(0, "Velocity", b, 0, b == 0 ? 1.0 : 0.0);
        store.SetRawCell(0, "Velocity", b, 1, b == 0 ? 2.0 : 0.0);
    }
    ComputeProfilesAndStations(store, p, 0, 1);
    const double rad = 10.0 * std::numbers::pi / 180.0;
    EXPECT_NEAR(store.ProcessedCell("Velocity", 0, 0, 0).value, 0.0, 1e-15);
    EXPECT_NEAR(store.ProcessedCell("Velocity", 1, 0, 0).value, 0.0, 1e-15);
    // Cell 1 is left with 2 - 1 = 1 m/s to the east, which the 10 degrees turn into about 0.985
    // east and -0.174 north.
    EXPECT_NEAR(store.ProcessedCell("Velocity", 0, 0, 1).value, std::cos(rad), 1e-15);
    EXPECT_NEAR(store.ProcessedCell("Velocity", 1, 0, 1).value, -std::sin(rad), 1e-15);
    // A missing bottom-track beam loses every velocity of the profile.
    store.SetRaw(0, "BtVelocity", 2, 32767.0, 0);
    ComputeProfilesAndStations(store, p, 0, 1);
    // Only beam 2 of the bottom track was masked, yet component 0 is lost as well, in a cell that
    // was valid in the first pass.
    EXPECT_EQ(store.ProcessedCell("Velocity", 0, 0, 1).mask, 0);
    EXPECT_EQ(store.ProcessedCell("Velocity", 2, 0, 0).mask, 0);
}

// A user depth of 0 stands for none given, so the depth comes from the bottom track until an
// override supplies 1.7, which then takes precedence.
TEST(ProcessingPass, OverridesAndWaterDepth) {
    MemoryStore store(3, 1, 2);
    ProcessingParams p;
    p.cellSize = 0.5;
    p.cells = 2;
    p.beams = 3;
    p.bottomTrackMode = 1;
    store.AddProfile();
    store.SetRaw(0, "UserWaterDepth", 0, 0.0);
    store.SetRaw(0, "SensorDepth", 0, 0.1);
    store.SetRaw(0, "BtDepth", 0, 2.0);
    store.SetRaw(0, "BtDepth", 1, 2.2);
    ComputeProfilesAndStations(store, p, 0, 1);
    EXPECT_EQ(store.Processed("WaterDepth", 0, 0), (MaskedValue{2.2, 255}));
    store.SetOverride("UserWaterDepth", 0, 1.7);
    store.SetOverride("UserWaterDepth", 5, 9.0);  // beyond the table: ignored
    ComputeProfilesAndStations(store, p, 0, 1);
    EXPECT_EQ(store.Processed("WaterDepth", 0, 0), (MaskedValue{1.7, 255}));
    // The raw table is never modified.
    ComputeProfilesAndStations(store, p, 0, 1);
    // The processed column shows the override in place of the raw 0.0, and repeating the pass
    // gives the same value.
    EXPECT_EQ(store.Processed("UserWaterDepth", 0, 0).value, 1.7);
}

TEST(ProcessingPass, OldFilesGetTheShallowWaterQualityMarkedValid) {
    for (const char* version : {"1.03", "1.20"}) {
        MemoryStore store(3, 2, 3);
        ProcessingParams p;
        p.cellSize = 0.5;
        p.cells = 2;
        p.beams = 3;
        p.bottomTrackMode = 2;
        p.applicationVersion = version;
        store.AddProfile();
        ComputeProfilesAndStations(store, p, 0, 1);
        const bool old = std::string(version) == "1.03";
        // No raw signal was stored, so a valid mask can only come from the version rule. It
        // reaches row 0, the shallow-water cell, and leaves the regular row below it masked.
        EXPECT_EQ(store.ProcessedCell("SignalToNoiseRatio", 1, 0, 0).mask, old ? 255 : 0);
        EXPECT_EQ(store.ProcessedCell("SignalToNoiseRatio", 1, 0, 1).mask, 0);
        // The shallow-water row stands for the layer above the first regular cell.
        EXPECT_EQ(store.ProcessedCell("CellWidth", 0, 0, 0).value, MakeCellGeometry(p).Js);
    }
}

TEST(ProcessingPass, ProfileCurveOfAStation) {
    HandStation h;
    const ProfileCurves c = ProfileCurve(h.store, h.p, 1, 3, 1.0, 1.0);
    ASSERT_EQ(c.top.size(), 3u);
    const double top = h.store.Station("CorrTopSpeed", 0, 1).value;
    // The points average exactly to the layer's speed, so each one is the mean over its own third
    // of the layer and not the curve's value at the middle.
    EXPECT_NEAR((c.top[0].second + c.top[1].second + c.top[2].second) / 3, top, 1e-12);
    // The bottom layer spans 2.5 to 3.0 m of depth. The last of three points sits in the middle of
    // its third, 5/6 of the way down, at about 2.917 m.
    EXPECT_NEAR(c.bottom[2].first, 2.5 + 0.5 * 5 / 6, 1e-12);
    // There is no station 7, and asking for one gives empty curves instead of an error.
    EXPECT_TRUE(ProfileCurve(h.store, h.p, 7, 3, 1.0, 1.0).top.empty());
}

}  // namespace
}  // namespace tarvik
