// Whole measurements over a line that damages bytes in both directions: whatever the noise
// breaks, a run either stops with its reason or reports a measurement of the river that is
// there, never a zero or invented one, and the instrument never receives a setup of zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "app/application.h"
#include "app/measurement_walk.h"
#include "app/scripted_user_interface.h"
#include "instrument/orv_system.h"
#include "instrument/orv_system_converter.h"
#include "processing/orv_processed_data.h"
#include "support/noisy_line.h"
#include "support/sim_process.h"
#include "support/test_dir.h"
#include "support/walk_plans.h"

namespace tarvik::test {
namespace {

// The simulator's "truth X" reply: depth-averaged velocity at X, m/s.
double TrueVelocity(SimProcess& sim, double x) {
    const std::string reply = sim.Control("truth " + std::to_string(x));
    const auto at = reply.find("velocity=");
    return at == std::string::npos ? std::nan("") : std::strtod(reply.c_str() + at + 9, nullptr);
}

// The instrument's number of cells and cell size as it holds them now, read over a clean line.
std::pair<int, int> ReadHeldCells(const std::string& device) {
    COrvSystem system;
    COrvSystemConverter converter{system};
    COrvProcessedData data;
    COrvCommunicator comm;
    data.SetInstrumentTrees(system.System(), system.Settings());
    comm.SetSampleSink(&data, &system, &converter);
    CollectionPtr settings = Collection::Create();
    settings->Node("ConnectSerialDialog")->SetItem("Port", Variant(device));
    if (!comm.Connect(nullptr, settings))
        return {-1, -1};
    return {system.NumberOfCells(), system.CellSizeInCm()};
}

// As above; an instrument left in the middle of a damaged exchange (a structure write waiting
// for its bytes) answers again once that exchange has timed out.
std::pair<int, int> HeldCells(const std::string& device) {
    std::pair<int, int> held{-1, -1};
    for (int attempt = 0; attempt < 3 && held.first < 0; ++attempt)
        held = ReadHeldCells(device);
    return held;
}

struct Outcome {
    bool ok = false;
    std::string error;
    long damaged = 0;
};

// One measurement of three verticals through a line damaging about one byte in `1 / rate`.
Outcome MeasureThroughNoise(std::uint64_t seed, double rate) {
    SimProcess sim({"--speed", "100", "--seed", std::to_string(seed)});
    EXPECT_TRUE(sim.Started());
    const auto held = HeldCells(sim.Device());
    Outcome out;
    {
        NoisyLine line(sim.Device(), rate, seed);
        EXPECT_TRUE(line.Started());
        ScriptedUserInterface ui;
        ui.SetDefaultAnswer(MessageAnswer::Yes);
        Application app(ui, Application::Options{});
        app.Initialise();
        UseInstrumentPort(app, line.Device());

        WalkPlan plan = DemoCreekPlan("noisy" + std::to_string(seed) + ".tds", 3);
        plan.stationTimeout = std::chrono::seconds(8);
        const WalkResult r = WalkMeasurement(app, plan, [&](double x) {
            return sim.Control("move " + std::to_string(x)).rfind("OK", 0) == 0;
        });
        out.ok = r.ok;
        out.error = r.error;
        out.damaged = line.Damaged();
        if (r.ok) {
            // Each vertical measured what flows there: not zero, not a damaged value.
            EXPECT_EQ(r.stations, 5);
            EXPECT_GT(r.discharge, 0.0);
            COrvProcessedData& data = app.Data();
            const DoubleArray* speed = data.StationColumn("CorrMeanSpeed");
            EXPECT_NE(speed, nullptr);
            for (int s = 1; speed != nullptr && s + 1 < data.StationCount(); ++s) {
                const double x = data.Stations()[static_cast<std::size_t>(s)].location;
                const double truth = TrueVelocity(sim, x);
                const auto row = static_cast<std::size_t>(s);
                EXPECT_TRUE(speed->IsValid(row)) << "seed " << seed << " at " << x << " m";
                EXPECT_NEAR(speed->IsValid(row) ? speed->Value(row) : 0.0, truth,
                            0.1 + 0.15 * truth)
                    << "seed " << seed << " at " << x << " m";
            }
        } else {
            EXPECT_FALSE(r.error.empty()) << "seed " << seed;
        }
    }
    // Whatever was written reached the instrument whole or not at all.
    const auto after = HeldCells(sim.Device());
    EXPECT_GT(after.first, 0) << "seed " << seed;
    EXPECT_GT(after.second, 0) << "seed " << seed;
    EXPECT_EQ(held.first, 10) << "seed " << seed;
    return out;
}

TEST(NoisyLine, NoRunReportsAZeroOrInventedMeasurement) {
    // A reply that fails its check is asked for again, so one byte in 500 damaged still leaves
    // most runs whole (each structure read is some 100 bytes, a setup write 258); what breaks
    // a run then is a setup write damaged on every attempt. One in 1,250 and one in 6,700
    // leave nearly every run whole and damage a record or an exchange in some.
    const struct {
        double rate;
        std::uint64_t runs;
        int atLeast;  // runs measured whole; without the repeats most runs failed
    } lines[] = {{0.002, 4, 2}, {0.0008, 8, 6}, {0.00015, 8, 7}};
    long damaged = 0;
    for (const auto& line : lines) {
        int measured = 0;
        for (std::uint64_t seed = 1; seed <= line.runs; ++seed) {
            const Outcome o = MeasureThroughNoise(seed, line.rate);
            damaged += o.damaged;
            measured += o.ok ? 1 : 0;
            std::cout << "rate " << line.rate << ", seed " << seed << ": "
                      << (o.ok ? "measured" : o.error) << " (" << o.damaged << " bytes damaged)\n";
        }
        std::cout << measured << " of " << line.runs << " runs measured\n";
        EXPECT_GE(measured, line.atLeast) << "at rate " << line.rate;
    }
    EXPECT_GT(damaged, 0) << "the line damaged nothing";
}

}  // namespace
}  // namespace tarvik::test
