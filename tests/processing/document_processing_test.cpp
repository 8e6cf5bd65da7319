#include "processing/document_processing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "instrument/orv_system.h"
#include "processing/processing_settings_reader.h"
#include "processing/quality.h"
#include "support/orv_data_fixture.h"

namespace tarvik {
namespace {

using test::InstrumentShape;

// Every value and mask of the processed profile table, the station table and the processed and
// station cell tables, in a fixed order.
struct Snapshot {
    std::vector<double> values;
    std::vector<std::uint8_t> masks;
};

void Take(const CColumnTable& t, Snapshot& s) {
    for (int c = 0; c < t.ColumnCount(); ++c) {
        const DoubleArray& a = t.Entry(c).data;
        s.values.insert(s.values.end(), a.Data(), a.Data() + a.Count());
        s.masks.insert(s.masks.end(), a.Mask(), a.Mask() + a.Count());
    }
}

Snapshot TakeSnapshot(const COrvProcessedData& d) {
    Snapshot s;
    Take(d.Profiles(), s);
    Take(d.StationTable(), s);
    for (int p = 0; p < d.ProfileCount(); ++p)
        Take(d.Cells(p), s);
    for (int t = 0; t < d.StationCellTableCount(); ++t)
        Take(d.StationCells(t), s);
    return s;
}

void Scramble(CColumnTable& t, std::size_t row) {
    for (int c = 0; c < t.ColumnCount(); ++c)
        if (row < t.Entry(c).data.Count())
            t.Entry(c).data.Set(row, -1234.5, 255);
}

void ScrambleAll(CColumnTable& t) {
    for (std::size_t r = 0; r < t.Rows(); ++r)
        Scramble(t, r);
}

// A pass over every profile, whatever the document's record of the last one says: a table
// taken for writing makes it run whole.
void ReprocessWhole(COrvProcessedData& d) {
    (void)d.RawProfiles();
    d.ReprocessAll();
}

void ExpectSame(const Snapshot& a, const Snapshot& b, const std::string& where) {
    ASSERT_EQ(a.values.size(), b.values.size()) << where;
    EXPECT_EQ(std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(double)), 0)
        << where;
    EXPECT_EQ(a.masks, b.masks) << where;
}

// A document shaped like a river measurement: 25 cm cells, bottom tracking with the
// shallow-water ping, settings that exercise every correction.
std::unique_ptr<COrvProcessedData> RiverDocument() {
    InstrumentShape shape;
    shape.cells = 12;
    shape.profilesPerBurst = 4;
    auto d = test::MakeDocument(shape);
    auto setup = d->SystemTree()->CreateNode("Setup");
    setup->SetItem("CellSizeInCm", Variant(std::int32_t{25}));
    setup->SetItem("BlankingDistanceInCm", Variant(std::int16_t{20}));
    setup->SetItem("CoordinateSystem", Variant(std::uint8_t{2}));
    setup->SetItem("UserTemperature", Variant(10.0));
    auto oper = d->SystemTree()->CreateNode("Oper");
    oper->SetItem("BlankLenCohInCm", Variant(std::int32_t{5}));
    oper->SetItem("PlenCohInCm", Variant(std::int32_t{10}));
    oper->SetItem("SampLenCohInCm", Variant(std::int32_t{10}));
    oper->SetItem("PlagCoh", Variant(std::int32_t{60}));
    auto conf = d->SystemTree()->CreateNode("Conf");
    conf->SetItem("SlantAngle", Variant(std::int32_t{250}));
    auto processing = d->SettingsTree()->CreateNode("Processing");
    processing->SetItem("MagneticDeclination", Variant(4.0));
    processing->SetItem("VelocityReference", Variant(std::uint8_t{1}));
    processing->SetItem("SalinityCorrectionMode", Variant(std::uint8_t{1}));
    processing->SetItem("CorrectedSalinity", Variant(20.0));
    auto site = d->SettingsTree()->CreateNode("SiteInformation");
    site->SetItem("TransectAzimuthInDegrees", Variant(75.0));
    site->SetItem("RatedDischargeInM3", Variant(3.0));
    d->ReadParameters();
    return d;
}

SampleRecord RandomRecord(const InstrumentShape& shape, std::mt19937& rng) {
    std::uniform_int_distribution<int> v(-200, 900);
    SampleRecord r = test::PlainRecord(shape);
    for (auto& beam : r.velocity)
        for (auto& cell : beam)
            cell = static_cast<std::int16_t>(v(rng));
    r.velocity[1][5] = 32767;
    r.btDepth = {static_cast<std::uint16_t>(180 + v(rng) / 10), 190, 185, 0};
    r.btVelocity = {static_cast<std::int16_t>(v(rng) / 20), 3, -2, 0};
    r.swVelocity = {static_cast<std::int16_t>(v(rng)), 400, 100, 0};
    r.temperature = 850;
    r.noise = {20, 20, 20, 20};
    return r;
}

// Collection as the operator sees it: one document only ever processed sample by sample, the
// other reprocessed whole after every sample; they agree bit for bit at every step.
TEST(DocumentProcessing, CollectionSampleBySampleEqualsFullPasses) {
    auto incremental = RiverDocument();
    auto full = RiverDocument();
    InstrumentShape shape;
    shape.cells = 12;
    std::mt19937 rng(11);
    const double locations[] = {0.0, 1.5, 0.8, 4.0};  // the third station sorts before the second
    for (int s = 0; s < 4; ++s) {
        for (auto* d : {incremental.get(), full.get()}) {
            d->Inputs().profileLocation = locations[s];
            d->Inputs().sensorDepth = 0.1 * s;
            d->SetSelectedStation(d->StationCount());
            d->StartStation();
            // Overrides written ahead for the rows this station will take, as a reloaded
            // journal holds them: each appended sample must pick up its own.
            if (s % 2 == 1)
                d->SetStationValue("UserWaterDepth", 1.2 + s, d->ProfileCount() + 1, 2);
        }
        for (int j = 0; j < 4; ++j) {
            const auto record = RandomRecord(shape, rng);
            test::Append(*incremental, record);
            test::Append(*full, record);
            ReprocessWhole(*full);
            const Snapshot a = TakeSnapshot(*incremental);
            const Snapshot b = TakeSnapshot(*full);
            ASSERT_EQ(a.values.size(), b.values.size());
            EXPECT_EQ(
                std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(double)), 0)
                << "station " << s << " sample " << j;
            EXPECT_EQ(a.masks, b.masks) << "station " << s << " sample " << j;
        }
    }
    const DoubleArray* q = incremental->StationColumn("DischargeTotal");
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q->Value(1), 0.0);
}

TEST(DocumentProcessing, AppendedSampleRestoresWhatAFullPassComputes) {
    auto d = RiverDocument();
    InstrumentShape shape;
    shape.cells = 12;
    std::mt19937 rng(7);
    const double locations[] = {0.0, 1.0, 2.5, 4.0};
    for (int s = 0; s < 4; ++s) {
        d->Inputs().profileLocation = locations[s];
        d->Inputs().sensorDepth = 0.1;
        d->SetSelectedStation(s + 1);
        d->StartStation();
        for (int j = 0; j < 3; ++j) {
            test::Append(*d, RandomRecord(shape, rng));
            ReprocessWhole(*d);
            const Snapshot full = TakeSnapshot(*d);
            // Everything the appended path is in charge of, scrambled.
            const int k = d->ProfileCount() - 1;
            const int st = d->StationOfProfile(k);
            Scramble(d->Profiles(), static_cast<std::size_t>(k));
            ScrambleAll(d->Cells(k));
            for (int t = st - 1; t <= st + 1; ++t) {
                if (t < 0 || t >= d->StationCellTableCount())
                    continue;
                Scramble(d->StationTable(), static_cast<std::size_t>(t));
                if (t == st)
                    ScrambleAll(d->StationCells(t));
            }
            ProcessAppendedSample(*d);
            const Snapshot again = TakeSnapshot(*d);
            ASSERT_EQ(full.values.size(), again.values.size());
            EXPECT_EQ(std::memcmp(full.values.data(), again.values.data(),
                                  full.values.size() * sizeof(double)),
                      0)
                << "station " << s << " sample " << j;
            EXPECT_EQ(full.masks, again.masks) << "station " << s << " sample " << j;
        }
    }
    // The measurement has discharge at its interior stations.
    const DoubleArray* q = d->StationColumn("DischargeTotal");
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q->Value(1), 0.0);
    EXPECT_EQ(q->MaskAt(1), 255);
}

TEST(DocumentProcessing, UniformFlowThroughTheDocument) {
    InstrumentShape shape;
    shape.cells = 4;
    auto d = test::MakeDocument(shape);
    auto setup = d->SystemTree()->CreateNode("Setup");
    setup->SetItem("CellSizeInCm", Variant(std::int32_t{50}));
    setup->SetItem("BlankingDistanceInCm", Variant(std::int16_t{25}));
    auto x = d->SettingsTree()->CreateNode("Processing")->CreateNode("ProfileExtrapolation");
    x->SetItem("TopFitType", Variant(std::uint8_t{0}));
    d->SettingsTree()->CreateNode("Processing")->SetItem("StartEdge", Variant(std::uint8_t{1}));
    d->Inputs().userWaterDepth = 3.0;
    d->Inputs().profileLocation = 2.0;
    d->SetSelectedStation(1);
    d->StartStation();
    SampleRecord r = test::PlainRecord(shape, 100);  // 0.1 m/s east and north
    test::Append(*d, r);
    test::Append(*d, r);
    // Azimuth 0: the normal points west, so the east component counts against it.
    const DoubleArray* mean = d->StationColumn("CorrMeanSpeed");
    ASSERT_NE(mean, nullptr);
    // Directions use 57.29577951 degrees per radian: a few 1e-12 m/s off the exact value.
    EXPECT_NEAR(mean->Value(0), -0.1, 1e-10);
    EXPECT_EQ(d->StationColumn("ValidCells")->Value(0), 4.0);
    EXPECT_EQ(d->StationColumn("WaterDepth")->Value(0), 3.0);
    // A single station: a strip of zero width, no discharge.
    EXPECT_EQ(d->StationColumn("DischargeTotal")->Value(0), 0.0);
    // Cells located below the sensor: 0.75 m for the first regular row.
    EXPECT_DOUBLE_EQ(d->Cells(1).Column("CellLocation")->Value(1), 0.75);
    const CField* location = d->ProfileFields().Find("ProfileLocation");
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->Settings()->Item("DrawStyle").As<int>(), 1);

    auto target = Collection::Create();
    ComputeUncertainty(*d, *target);
    EXPECT_TRUE(target->Has("UncertaintyISO"));
    const ProfileCurves c = ProfileCurve(*d, 0, 4, 1.0, 1.0);
    ASSERT_EQ(c.top.size(), 4u);
    EXPECT_NEAR(c.top[0].second, -0.1, 1e-10);
}

TEST(DocumentProcessing, SettingsReaderKeysAndDefaults) {
    auto system = Collection::Create();
    auto settings = Collection::Create();
    ProcessingParams p = ReadProcessingParams(*system, *settings);
    EXPECT_EQ(p.snrThreshold, 3.0);
    EXPECT_EQ(p.useSwPing, 1);
    EXPECT_EQ(p.extrapolation.discardPercent, 10.0);
    EXPECT_EQ(p.extrapolation.topExponent, 1.0 / 6.0);
    EXPECT_EQ(p.shallowWater.maxWaterCells, 3);
    EXPECT_EQ(system->Count(), 0);  // nothing created
    EXPECT_EQ(settings->Count(), 0);

    system->CreateNode("Setup")->SetItem("UserSalinity", Variant(12.0));
    system->CreateNode("Setup")->SetItem("CellSizeInCm", Variant(std::int32_t{40}));
    system->CreateNode("Other")->SetItem("ApplicationVersion", Variant("1.03"));
    auto processing = settings->CreateNode("Processing");
    processing->SetItem("SnrThreshold", Variant(5.5));
    processing->CreateNode("ShallowWater")->SetItem("FirstCellFactor", Variant(0.5));
    processing->CreateNode("ProfileExtrapolation")
        ->SetItem("DiscardType", Variant(std::uint8_t{0}));
    p = ReadProcessingParams(*system, *settings);
    EXPECT_EQ(p.correctedSalinity, 12.0);  // defaults to the recorded salinity
    EXPECT_DOUBLE_EQ(p.cellSize, 0.4);
    EXPECT_EQ(p.applicationVersion, "1.03");
    EXPECT_EQ(p.snrThreshold, 5.5);
    EXPECT_EQ(p.shallowWater.firstCellFactor, 0.7);  // whatever is stored
    EXPECT_EQ(p.extrapolation.discardType, 0);
}

// What the instrument system writes into its settings is what the processing pass reads.
TEST(DocumentProcessing, ExtrapolationSettingsWrittenByTheSystemReachTheProcessingPass) {
    COrvSystem system;
    EXPECT_EQ(ReadProcessingParams(*system.System(), *system.Settings()).extrapolation,
              system.ExtrapolationSettings());
    ExtrapolationSettings e;
    e.sameTopBottom = 1;
    e.bottomFitType = 0;
    e.bottomExponent = 0.25;
    e.numTopCells = 4;
    e.discardType = 0;
    e.discardCells = 2;
    e.useShallowWater = 0;
    system.SetExtrapolationSettings(e);
    EXPECT_EQ(ReadProcessingParams(*system.System(), *system.Settings()).extrapolation, e);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

TEST(DocumentProcessing, EdgeEntryProcessedAloneMatchesAFullPass) {
    auto d = RiverDocument();
    InstrumentShape shape;
    shape.cells = 12;
    std::mt19937 rng(3);
    d->SetSelectedStation(5);
    d->Inputs().profileLocation = 0.0;
    d->Inputs().userWaterDepth = 0.4;
    d->Inputs().isEdge = 1;
    d->AppendEdgeProfile();
    d->Inputs().userWaterDepth = 0.0;
    d->Inputs().isEdge = 0;
    d->Inputs().profileLocation = 1.5;
    d->StartStation();
    for (int j = 0; j < 3; ++j)
        test::Append(*d, RandomRecord(shape, rng));
    // The end edge, processed on its own, changes the strip of the station before it.
    d->Inputs().profileLocation = 4.0;
    d->Inputs().userWaterDepth = 0.3;
    d->Inputs().isEdge = 1;
    d->AppendEdgeProfile();
    const Snapshot alone = TakeSnapshot(*d);
    EXPECT_EQ(d->StationColumn("ProfileEnd")->Value(1), 2.75);
    ReprocessWhole(*d);
    const Snapshot full = TakeSnapshot(*d);
    ASSERT_EQ(alone.values.size(), full.values.size());
    EXPECT_EQ(
        std::memcmp(alone.values.data(), full.values.data(), full.values.size() * sizeof(double)),
        0);
    EXPECT_EQ(alone.masks, full.masks);
}

// The station panel writes a station's inputs over its rows once its samples are in, and the
// next pass processes only those rows; an edit of an earlier station later does the same. Each
// time, the tables equal those of a pass over every profile.
TEST(DocumentProcessing, StationInputsProcessedAloneMatchAFullPass) {
    auto d = RiverDocument();
    InstrumentShape shape;
    shape.cells = 12;
    std::mt19937 rng(21);
    // As the panel does: the typed location (not always the one the samples were taken at)
    // goes to the station and to its rows.
    const auto storeInputs = [&d](int station, double depth, double location) {
        StationEntry& entry = d->Stations()[static_cast<std::size_t>(station)];
        entry.location = location;
        const StationEntry e = entry;
        const int n = e.endProfile - e.startProfile + 1;
        d->SetStationValue("ProfileLocation", location, e.startProfile, n);
        d->SetStationValue("UserWaterDepth", depth, e.startProfile, n);
        d->SetStationValue("SensorDepth", 0.15, e.startProfile, n);
        d->SetStationValue("VelCorrFactor", 0.95, e.startProfile, n);
        d->ReprocessAll();
    };
    const auto checkAgainstWhole = [&d](const std::string& where) {
        const Snapshot alone = TakeSnapshot(*d);
        ReprocessWhole(*d);
        ExpectSame(alone, TakeSnapshot(*d), where);
    };
    for (int s = 0; s < 5; ++s) {
        d->Inputs().profileLocation = 1.0 + s;
        d->SetSelectedStation(d->StationCount());
        d->StartStation();
        for (int j = 0; j < 3; ++j)
            test::Append(*d, RandomRecord(shape, rng));
        d->ReprocessAll();  // the collection timer's, when the station is complete
        storeInputs(s, 1.1 + 0.2 * s, 1.0004 + s);
        const StationEntry e = d->Stations()[static_cast<std::size_t>(s)];
        EXPECT_EQ(d->Profiles().Column("WaterDepth")->Value(static_cast<std::size_t>(e.endProfile)),
                  1.1 + 0.2 * s);
        checkAgainstWhole("station " + std::to_string(s));
    }
    storeInputs(1, 2.5, 2.3);
    EXPECT_EQ(d->StationColumn("WaterDepth")->Value(1), 2.5);
    EXPECT_EQ(d->StationColumn("ProfileLocation")->Value(1), 2.3);
    checkAgainstWhole("station 1 edited at the end");
    // Overrides of part of a station, and of two stations apart, in one pass: the sensor depth
    // moves the cells, so the means of the stations they are part of change.
    d->SetStationValue("SensorDepth", 0.3, 4, 1);
    d->SetStationValue("VelCorrFactor", 0.9, 12, 2);
    d->SetStationValue("SensorDepth", 0.25, 13, 1);
    d->ReprocessAll();
    checkAgainstWhole("parts of two stations");
}

// A pass over every profile whose inputs did not change since the last one is skipped; a change
// of anything it reads makes the next one run. The probe is a processed table kept across the
// passes (which the program never does): a pass that runs over the first profile overwrites
// what was put in its row. An appended sample is processed as it comes, and overrides of some
// rows make the next pass process only those rows (both equal a whole pass: the tests above
// and StationInputsProcessedAloneMatchAFullPass).
TEST(DocumentProcessing, WholePassRunsAgainOnlyWhenWhatItReadsChanged) {
    using Change = std::function<void(COrvProcessedData&)>;
    InstrumentShape shape;
    shape.cells = 12;
    const std::vector<std::pair<const char*, Change>> cases = {
        {"nothing",
         [](COrvProcessedData& d) {
             // Reading through the const accessors changes nothing.
             const COrvProcessedData& r = d;
             (void)r.Profiles();
             (void)r.RawCells(0);
             (void)r.StationColumn("DischargeTotal");
             (void)r.Stations();
         }},
        {"raw table taken", [](COrvProcessedData& d) { (void)d.RawProfiles(); }},
        {"raw cells taken", [](COrvProcessedData& d) { (void)d.RawCells(1); }},
        {"station table taken", [](COrvProcessedData& d) { (void)d.StationColumn("Area"); }},
        {"override", [](COrvProcessedData& d) { d.SetStationValue("UserWaterDepth", 2.0, 0, 1); }},
        {"override of other rows",
         [](COrvProcessedData& d) { d.SetStationValue("UserWaterDepth", 2.0, 3, 3); }},
        {"journal edited in place",
         [](COrvProcessedData& d) {
             d.CurrentEntry()->At("SampleData")->At("UserWaterDepth")->SetItem(0, Variant(3.0));
         }},
        {"station moved", [](COrvProcessedData& d) { d.Stations()[1].location += 0.25; }},
        {"stations reordered",
         [](COrvProcessedData& d) {
             d.Stations()[0].location = 9.0;
             d.SetSelectedStation(0);
         }},
        {"setting",
         [](COrvProcessedData& d) {
             d.SettingsTree()
                 ->CreateNode("Processing")
                 ->SetItem("MagneticDeclination", Variant(5.0));
         }},
        {"instrument setting",
         [](COrvProcessedData& d) {
             d.SystemTree()->CreateNode("Setup")->SetItem("UserTemperature", Variant(12.0));
         }},
        {"sample appended",
         [shape](COrvProcessedData& d) {
             std::mt19937 rng(5);
             test::Append(d, RandomRecord(shape, rng));
         }},
        {"station started and sampled",
         [shape](COrvProcessedData& d) {
             std::mt19937 rng(6);
             d.Inputs().profileLocation = 3.0;
             d.SetSelectedStation(d.StationCount());
             d.StartStation();
             test::Append(d, RandomRecord(shape, rng));
         }},
        {"station deleted", [](COrvProcessedData& d) { d.DeleteStation(2); }},
    };
    for (const auto& [name, change] : cases) {
        auto d = RiverDocument();
        std::mt19937 rng(9);
        const double locations[] = {0.0, 1.0, 2.0};
        for (int s = 0; s < 3; ++s) {
            d->Inputs().profileLocation = locations[s];
            d->SetSelectedStation(s + 1);
            d->StartStation();
            for (int j = 0; j < 3; ++j)
                test::Append(*d, RandomRecord(shape, rng));
        }
        d->SetStationValue("UserWaterDepth", 1.5, 0, 3);
        CColumnTable& kept = d->Profiles();
        d->ReprocessAll();
        const Snapshot processed = TakeSnapshot(*d);
        d->ReprocessAll();  // nothing changed: the tables stay as they are
        const Snapshot again = TakeSnapshot(*d);
        ASSERT_EQ(processed.values.size(), again.values.size()) << name;
        EXPECT_EQ(std::memcmp(processed.values.data(), again.values.data(),
                              again.values.size() * sizeof(double)),
                  0)
            << name;

        Scramble(kept, 0);
        change(*d);
        d->ReprocessAll();
        const DoubleArray* depth = d->Profiles().Column("WaterDepth");
        ASSERT_NE(depth, nullptr);
        const std::string_view n = name;
        if (n == "nothing" || n == "override of other rows" || n == "sample appended" ||
            n == "station started and sampled")
            EXPECT_EQ(depth->Value(0), -1234.5) << name << ": first row not processed again";
        else
            EXPECT_NE(depth->Value(0), -1234.5) << name;
    }
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// The findings without the extrapolation review, which names no station.
std::vector<QualityFinding> WithoutFit(std::vector<QualityFinding> findings) {
    std::erase_if(findings, [](const QualityFinding& f) { return f.code == "ExtrapolationFit"; });
    return findings;
}

// A measurement as the panel takes it, station by station, with stations repeated, deleted and
// edited afterwards: after every step the tables equal those of a pass over every profile, and
// a review kept from step to step finds exactly what a fresh one finds.
TEST(DocumentProcessing, AcceptsRepeatsDeletesAndEditsEqualAFullPassAndAFreshReview) {
    auto d = RiverDocument();
    InstrumentShape shape;
    shape.cells = 12;
    std::mt19937 rng(31);
    QualityReview kept;
    QualityLimits limits;
    // Tight enough that the random samples give findings at most verticals.
    limits.maxVelocityVariationInPercent = 20;
    limits.maxProfileDeviationInSpreads = 2;
    FindingUnits units = FindingUnits::Metric();
    int steps = 0;
    std::size_t found = 0;
    const auto check = [&](const std::string& where) {
        ++steps;
        const Snapshot alone = TakeSnapshot(*d);
        const std::vector<QualityFinding> stations = kept.CheckStations(*d, limits, units);
        const std::vector<QualityFinding> all = kept.Check(*d, limits, units);
        ReprocessWhole(*d);
        ExpectSame(alone, TakeSnapshot(*d), where);
        const std::vector<QualityFinding> fresh = CheckQuality(*d, limits, units);
        EXPECT_EQ(all, fresh) << where;
        EXPECT_EQ(stations, WithoutFit(fresh)) << where;
        found += fresh.size();
    };
    // As the panel accepts a station: its inputs and typed location over its rows.
    const auto accept = [&](int station, double depth, double location) {
        StationEntry& entry = d->Stations()[static_cast<std::size_t>(station)];
        entry.location = location;
        const StationEntry e = entry;
        const int n = e.endProfile - e.startProfile + 1;
        d->SetStationValue("ProfileLocation", location, e.startProfile, n);
        d->SetStationValue("UserWaterDepth", depth, e.startProfile, n);
        d->SetStationValue("SensorDepth", 0.15, e.startProfile, n);
        d->ReprocessAll();
    };
    const auto measure = [&](double location, int samples) {
        d->Inputs().profileLocation = location;
        d->SetSelectedStation(d->StationCount());
        d->StartStation();
        for (int j = 0; j < samples; ++j)
            test::Append(*d, RandomRecord(shape, rng));
        d->ReprocessAll();
    };
    d->Inputs().isEdge = 1;
    d->Inputs().userWaterDepth = 0.3;
    d->AppendEdgeProfile();
    d->Inputs().isEdge = 0;
    d->Inputs().userWaterDepth = 0.0;
    check("start edge");
    for (int s = 1; s <= 6; ++s) {
        measure(1.0 * s, 4);
        check("station " + std::to_string(s) + " collected");
        if (s == 3) {
            // Repeated: the station's samples go, and it is measured again.
            d->DeleteStation(s);
            d->ReprocessAll();
            check("station 3 repeated");
            measure(3.0, 5);
        }
        accept(s, 1.0 + 0.1 * s, 1.0 * s + 0.002);
        check("station " + std::to_string(s) + " accepted");
    }
    accept(2, 1.9, 2.1);
    check("station 2 edited");
    d->DeleteStation(4);
    d->ReprocessAll();
    check("station 4 deleted");
    d->SetProfileLeftOut(d->Stations()[1].startProfile + 1, true);
    d->ReprocessAll();
    check("a profile left out");
    limits.maxHeadingSpreadInDegrees = 0.5;
    check("limits changed");
    units = FindingUnits::English();
    check("English units");
    d->Inputs().profileLocation = 8.0;
    d->Inputs().isEdge = 1;
    d->AppendEdgeProfile();
    d->ReprocessAll();
    check("end edge");
    EXPECT_GT(found, static_cast<std::size_t>(steps));  // the reviews had findings to agree on
}

}  // namespace
}  // namespace tarvik
