#pragma once
// The pieces the whole-measurement tests share: pointing an Application at a port, and the
// walk over Demo Creek (verticals at 5, 10 and 15 m, edges at 0 and 20 m).
#include <chrono>
#include <cstdint>
#include <string>

#include "app/application.h"
#include "app/measurement_walk.h"
#include "support/test_dir.h"

namespace tarvik::test {

inline void UseInstrumentPort(Application& app, const std::string& device) {
    auto d = app.Settings()
                 ->CreateNode("Communications")
                 ->CreateNode("ORV")
                 ->CreateNode("ConnectSerialDialog");
    d->SetItem("Port", Variant(device));
    d->SetItem("BaudRate", Variant(std::int32_t{9600}));
}

inline WalkPlan DemoCreekPlan(const std::string& file, int profiles) {
    WalkPlan plan;
    plan.siteName = "Demo Creek";
    plan.azimuth = 90.0;
    plan.endLocation = 20.0;
    plan.locations = {5.0, 10.0, 15.0};
    plan.profiles = profiles;
    plan.sensorDepth = 0.05;
    plan.outputFile = TestPath(file).string();
    plan.tick = std::chrono::milliseconds(20);
    plan.stationTimeout = std::chrono::seconds(60);
    return plan;
}

}  // namespace tarvik::test
