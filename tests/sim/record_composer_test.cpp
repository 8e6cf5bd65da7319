#include "sim/record_composer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/sim_structures.h"

namespace tarvik::sim {
namespace {

// A 2 m deep channel at 0.6 m/s with e = 1: u(z) = 2 V z / D = 0.6 z, no noise.
RiverDescription Channel() {
    RiverDescription d;
    d.bed = {{0, 2}, {10, 2}};
    d.velocity = {{0, 0.6}};
    d.exponent = 1.0;
    d.velocity_noise = 0.0;
    d.depth_noise = 0.0;
    d.azimuth = 90.0;  // the normal points north: flow toward bearing 0
    return d;
}

int Word(const std::vector<std::uint8_t>& r, std::size_t at) {
    return static_cast<std::int16_t>(r[at] | (r[at + 1] << 8));
}

struct Composed {
    Setup setup;
    std::vector<std::uint8_t> record;
};

Composed Compose(const RiverDescription& river, int coordinates, int cells) {
    InstrumentOptions o;
    o.cells = cells;
    o.coordinate_system = coordinates;
    const Setup setup = ReadSetup(DefaultStructures(o));
    const RiverModel model(river);
    RecordComposer composer(model, 1);
    return {setup, composer.Compose(setup, 5.0, ClockTime{}, 7)};
}

// Velocity of beam b, cell c: after the 80-byte header and the 18-byte bottom-track block.
int Velocity(const Composed& c, int beam, int cell) {
    return Word(c.record, 98 + 2 * static_cast<std::size_t>(beam * c.setup.cells + cell));
}

// Water velocity at cell k: centre 0.05 + 0.2 + 0.2 (k + 1) m below the surface.
double U(int k) {
    return 0.6 * (2.0 - (0.25 + 0.2 * (k + 1)));
}

TEST(RecordComposer, CellsCarryTheRiversProfile) {
    const Composed c = Compose(Channel(), 2, 10);
    ASSERT_EQ(c.record.size(), 80u + 18 + 4 * 10 * 3 + 2);
    unsigned sum = 0xA596;
    for (std::size_t i = 0; i + 2 < c.record.size(); ++i)
        sum += c.record[i];
    EXPECT_EQ(c.record[0], 0xA5);
    EXPECT_EQ(Word(c.record, c.record.size() - 2) & 0xFFFF, static_cast<int>(sum & 0xFFFF));
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(Velocity(c, 0, k), 0) << k;                         // east
        EXPECT_EQ(Velocity(c, 1, k), std::lround(U(k) * 1000)) << k;  // north
        EXPECT_EQ(Velocity(c, 2, k), 0) << k;                         // up
    }
    // Cells 8 and 9 (2.05 m and 2.25 m) lie below the 2 m bed.
    EXPECT_EQ(Velocity(c, 1, 8), 32767);
    EXPECT_EQ(Velocity(c, 1, 9), 32767);
    // Bottom track: status at byte 1 (firmware 90), depth below the transducer in cm.
    EXPECT_EQ(c.record[81], 1);
    EXPECT_EQ(Word(c.record, 82), 195);
}

TEST(RecordComposer, FlowAngleAndHeadingTurnTheVelocity) {
    RiverDescription river = Channel();
    river.flow_angle = 60.0;  // toward bearing 60, at twice the normal component
    const Composed enu = Compose(river, 2, 3);
    EXPECT_EQ(Velocity(enu, 0, 0), std::lround(2 * U(0) * std::sin(60 * M_PI / 180) * 1000));
    EXPECT_EQ(Velocity(enu, 1, 0), std::lround(U(0) * 1000));

    river.flow_angle = 0.0;
    river.heading = 90.0;  // Y points east, X south: northward water reads as -X
    const Composed xyz = Compose(river, 1, 3);
    EXPECT_EQ(Velocity(xyz, 0, 1), -std::lround(U(1) * 1000));
    EXPECT_EQ(Velocity(xyz, 1, 1), 0);
    EXPECT_NEAR(Word(xyz.record, 40), 900, 10);  // heading, 0.1 degree, with 0.2 degree noise
}

// A collection's records depend on the seed and the collection's number, not on how many records
// the collections before it sent; different collections draw different noise.
TEST(RecordComposer, EachCollectionRepeatsWhateverCameBefore) {
    RiverDescription noisy = Channel();
    noisy.velocity_noise = 0.05;
    noisy.depth_noise = 0.01;
    const RiverModel model(noisy);
    const sim::Setup setup = ReadSetup(DefaultStructures(InstrumentOptions{}));
    const auto collect = [&](RecordComposer& composer, std::uint64_t number) {
        composer.StartCollection(number);
        std::vector<std::vector<std::uint8_t>> records;
        for (std::uint32_t i = 1; i <= 3; ++i)
            records.push_back(composer.Compose(setup, 5.0, ClockTime{}, i));
        return records;
    };
    RecordComposer a(model, 9), b(model, 9);
    collect(a, 1);
    b.StartCollection(1);
    b.Compose(setup, 5.0, ClockTime{}, 1);  // this one stopped sooner
    const auto second = collect(a, 2);
    EXPECT_EQ(second, collect(b, 2));
    EXPECT_NE(second, collect(b, 3));
}

}  // namespace
}  // namespace tarvik::sim
