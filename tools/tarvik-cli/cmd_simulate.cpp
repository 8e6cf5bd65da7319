// tarvik-cli simulate: a whole measurement against the instrument simulator, walked through the
// program's own commands as an operator would, with the measured and the true discharge.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/application.h"
#include "app/measurement_walk.h"
#include "app/scripted_user_interface.h"
#include "commands.h"
#include "components/text_format.h"
#include "json_settings.h"
#include "sim/river_file.h"
#include "sim/simulator_process.h"

namespace tarvik::cli {
namespace {

// Defaults apply to options that are not given. An empty river selects the demo river, and an
// empty locations string places the verticals from the station count.
struct SimulateOptions {
    std::string river;
    int stations = 10;
    std::string locations;
    int profiles = 5;
    std::optional<double> sensorDepth;  // by default just below the surface, ice or slush
    int seed = 1;
    // Also shortens the time limit per station: with 5 profiles at 50, Run allows 30000 + 3 * 5000
    // * 5 / 50 = 31500 ms.
    double speed = 50.0;
    std::string output;
    bool json = false;
    bool shallowWater = false;
};

// Appends the numbers in the order given, without sorting or range checks, so "2,4.5,7" adds 2,
// 4.5 and 7. It fails at the first item that is not a number, and on an empty list.
bool ParseLocations(const std::string& text, std::vector<double>& out) {
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        const auto v = ParseNumber(item);
        if (!v)
            return false;
        out.push_back(*v);
    }
    return !out.empty();
}

int Run(const SimulateOptions& o) {
    const auto started = std::chrono::steady_clock::now();
    sim::RiverDescription river;
    try {
        river = o.river.empty() ? sim::DemoRiver() : sim::ReadRiverFile(o.river);
        sim::RiverModel check(river);
    } catch (const std::exception& e) {
        std::cerr << "Unable to read the river: " << e.what() << "\n";
        return 1;
    }
    WalkPlan plan;
    plan.siteName = river.name;
    plan.azimuth = river.azimuth;
    plan.startLocation = river.bed.front().first;
    plan.startDepth = river.bed.front().second;
    plan.endLocation = river.bed.back().first;
    plan.endDepth = river.bed.back().second;
    if (!o.locations.empty()) {
        if (!ParseLocations(o.locations, plan.locations)) {
            std::cerr << "--locations: a comma-separated list of distances in metres\n";
            return 2;
        }
    } else {
        const double width = plan.endLocation - plan.startLocation;
        for (int i = 0; i < o.stations; ++i) {
            plan.locations.push_back(plan.startLocation + (i + 0.5) * width / o.stations);
        }
    }
    plan.profiles = o.profiles;
    // Held where an operator holds it: just under the water surface, or through the hole
    // just under the ice or slush, whose first cells would otherwise see no water.
    plan.sensorDepth = o.sensorDepth.value_or(std::max(river.ice_depth, river.slush_depth) + 0.05);
    plan.surface = river.slush_depth > 0 ? 2 : (river.ice_depth > 0 ? 1 : 0);
    plan.iceThickness = river.ice_thickness;
    plan.iceDepth = river.ice_depth;
    plan.slushDepth = river.slush_depth;
    plan.outputFile = o.output.empty() ? "" : std::filesystem::absolute(o.output).string();
    // Each record takes the normalised 5 s interval divided by the pacing factor.
    plan.stationTimeout = std::chrono::milliseconds(
        static_cast<long long>(30000 + 3 * 5000.0 * o.profiles / std::max(o.speed, 0.001)));

    char tmpl[] = "/tmp/tarvik-simulate-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        std::cerr << "Unable to create a working folder.\n";
        return 1;
    }
    const std::filesystem::path work(tmpl);
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{work};

    sim::SimulatorProcess simulator;
    std::vector<std::string> args = {"--speed",        FormatDoubleExact(o.speed),
                                     "--seed",         std::to_string(o.seed),
                                     "--sensor-depth", FormatDoubleExact(plan.sensorDepth),
                                     "--profiles",     std::to_string(o.profiles),
                                     "--position",     FormatDoubleExact(plan.startLocation)};
    if (o.shallowWater) {
        args.push_back("--bottom-track-mode");
        args.push_back("2");
    }
    if (!o.river.empty()) {
        args.push_back("--river");
        args.push_back(std::filesystem::absolute(o.river).string());
    }
    if (!simulator.Start(sim::FindSimulator(), args, work)) {
        std::cerr << simulator.Error() << "\n";
        return 1;
    }

    ScriptedUserInterface ui;
    ui.SetDefaultAnswer(MessageAnswer::Yes);
    Application app(ui, Application::Options{});
    app.Initialise();
    auto dialog = app.Settings()
                      ->CreateNode("Communications")
                      ->CreateNode("ORV")
                      ->CreateNode("ConnectSerialDialog");
    dialog->SetItem("Port", Variant(simulator.Device()));
    dialog->SetItem("BaudRate", Variant(std::int32_t{9600}));

    const WalkResult r = WalkMeasurement(app, plan, [&](double x) {
        const auto reply = simulator.Control("move " + FormatDoubleExact(x));
        return reply && reply->rfind("OK", 0) == 0;
    });
    double truth = 0.0;
    if (const auto reply = simulator.Control("truth");
        reply && reply->rfind("OK discharge=", 0) == 0) {
        truth = NumberOrZero(reply->substr(13));
    }
    simulator.Stop();
    // The last backup may still be being written: it is part of the result.
    const std::size_t told = ui.messages.size();
    app.WorkSession().FinishBackups();
    if (r.ok && ui.messages.size() > told) {
        for (std::size_t i = told; i < ui.messages.size(); ++i)
            std::cerr << "[" << ui.messages[i].caption << "] " << ui.messages[i].text << "\n";
        return 1;
    }
    if (!r.ok) {
        std::cerr << r.error << "\n";
        for (const auto& m : ui.messages)
            std::cerr << "  [" << m.caption << "] " << m.text << "\n";
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (o.json) {
        nlohmann::ordered_json j;
        j["file"] = r.file;
        j["discharge"] = r.discharge;
        j["trueDischarge"] = truth;
        j["uncertaintyISO"] = r.uncertaintyIso;
        j["uncertaintyIVE"] = r.uncertaintyIve;
        j["seconds"] = seconds;
        // For bench/simulate_scaling.sh: the program's own CPU is the rest.
        j["simulatorCpuSeconds"] = simulator.CpuSeconds();
        j["saveCpuSeconds"] = app.WorkSession().File().SaveCpuSeconds();
        std::cout << JsonText(j) << "\n";
    } else {
        std::cout << "River:                 " << river.name << "\n"
                  << "File:                  " << r.file << "\n"
                  << "Stations:              " << r.stations << " (with the two edges)\n"
                  << Format("Measured discharge:    %.4f m3/s\n", r.discharge)
                  << Format("True discharge:        %.4f m3/s\n", truth)
                  << Format("Difference:            %+.2f %%\n",
                            truth != 0 ? (r.discharge - truth) / truth * 100 : 0.0)
                  << Format("Uncertainty (ISO 748): %.2f %%\n", r.uncertaintyIso * 100)
                  << Format("Uncertainty (IVE):     %.2f %%\n", r.uncertaintyIve * 100)
                  << Format("Time:                  %.1f s\n", seconds);
    }
    return 0;
}

}  // namespace

void AddSimulateCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand(
        "simulate", "Make a whole measurement against the instrument simulator (orv-sim)");
    auto o = std::make_shared<SimulateOptions>();
    cmd->add_option("--river", o->river, "River description (JSON); Demo Creek by default")
        ->check(CLI::ExistingFile);
    // The option is kept in a variable so that --locations can exclude it; giving both is a
    // command-line error.
    auto* stations =
        cmd->add_option("--stations", o->stations, "Verticals at the middles of N equal panels")
            ->check(CLI::Range(1, 500));
    cmd->add_option("--locations", o->locations, "Verticals at these distances, m (X1,X2,...)")
        ->excludes(stations);
    cmd->add_option("--profiles", o->profiles, "Samples per vertical")->check(CLI::Range(1, 1000));
    // Stays without a value unless given, which lets Run tell an explicit 0 from the default
    // depth.
    cmd->add_option("--sensor-depth", o->sensorDepth,
                    "Transducer depth, m (default 0.05 below the surface, ice or slush)")
        ->check(CLI::Range(0.0, 10.0));
    cmd->add_option("--seed", o->seed, "Noise seed of the simulator");
    cmd->add_option("--speed", o->speed, "Pacing factor of the simulator")
        ->check(CLI::Range(0.01, 1000.0));
    cmd->add_option("-o,--output", o->output, "Measurement file to write (.tds)");
    cmd->add_flag("--json", o->json, "Print one JSON object");
    cmd->add_flag("--shallow-water", o->shallowWater,
                  "Bottom tracking with the shallow-water ping (mode 2): a cell close to the "
                  "transducer measures verticals too shallow for the regular cells");
    cmd->callback([o, &status] { status = Run(*o); });
}

}  // namespace tarvik::cli
