#include "sim/river_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace tarvik::sim {

using nlohmann::json;

namespace {

// A missing list or a malformed pair throws runtime_error, which passes the json::exception
// handler in ParseRiver unchanged. A pair holding something other than numbers throws from the
// JSON library and is reworded there. An empty list is returned as it is; RiverModel rejects it.
std::vector<std::pair<double, double>> Points(const json& j, const char* key) {
    std::vector<std::pair<double, double>> points;
    if (!j.contains(key))
        throw std::runtime_error(std::string("missing \"") + key + "\"");
    for (const json& p : j.at(key)) {
        if (!p.is_array() || p.size() != 2) {
            throw std::runtime_error(std::string("\"") + key +
                                     "\" must hold [distance, value] pairs");
        }
        points.emplace_back(p.at(0).get<double>(), p.at(1).get<double>());
    }
    return points;
}

// The default stands in for an absent key only: a key that is present with null or text throws.
double Number(const json& j, const char* key, double def) {
    return j.contains(key) ? j.at(key).get<double>() : def;
}

}  // namespace

RiverDescription DemoRiver() {
    return ParseRiver(R"({
      "name": "Demo Creek",
      "azimuth": 90.0,
      "bed": [[0.0, 0.0], [1.0, 0.6], [5.0, 1.8], [10.0, 2.0], [16.0, 1.2], [20.0, 0.0]],
      "velocity": [[0.0, 0.0], [2.0, 0.5], [10.0, 1.1], [18.0, 0.4], [20.0, 0.0]],
      "exponent": 0.1667,
      "flowAngle": 0.0,
      "ice": {"thickness": 0.0, "iceDepth": 0.0, "slushDepth": 0.0},
      "noise": {"velocity": 0.02, "depth": 0.005},
      "temperature": 12.0, "salinity": 0.0, "waterLevel": 100.0
    })");
}

RiverDescription ParseRiver(const std::string& text) {
    try {
        const json j = json::parse(text);
        RiverDescription d;
        d.name = j.value("name", std::string());
        d.azimuth = Number(j, "azimuth", d.azimuth);
        d.bed = Points(j, "bed");
        d.velocity = Points(j, "velocity");
        d.exponent = Number(j, "exponent", d.exponent);
        d.flow_angle = Number(j, "flowAngle", d.flow_angle);
        if (j.contains("ice")) {
            const json& ice = j.at("ice");
            d.ice_thickness = Number(ice, "thickness", 0.0);
            d.ice_depth = Number(ice, "iceDepth", 0.0);
            d.slush_depth = Number(ice, "slushDepth", 0.0);
        }
        if (j.contains("noise")) {
            const json& noise = j.at("noise");
            d.velocity_noise = Number(noise, "velocity", d.velocity_noise);
            d.depth_noise = Number(noise, "depth", d.depth_noise);
            d.heading_noise = Number(noise, "heading", d.heading_noise);
        }
        d.temperature = Number(j, "temperature", d.temperature);
        d.salinity = Number(j, "salinity", d.salinity);
        d.water_level = Number(j, "waterLevel", d.water_level);
        d.heading = Number(j, "heading", d.heading);
        return d;
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("not a valid river description: ") + e.what());
    }
}

RiverDescription ReadRiverFile(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseRiver(text.str());
}

}  // namespace tarvik::sim
