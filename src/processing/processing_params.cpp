#include "processing/processing_params.h"

#include <cmath>
#include <numbers>

#include "processing/sound_speed.h"

namespace tarvik {

CellGeometry MakeCellGeometry(const ProcessingParams& p) {
    CellGeometry g;
    g.W = p.cellSize;
    // With a blanking distance of 0.1 and a cell size of 0.2, N is 0.2 and F is 0.3.
    g.N = p.blankingDistance + p.cellSize / 2.0;
    g.F = p.blankingDistance + p.cellSize;
    g.Os = p.swBlank + p.swPulse / 2.0;
    g.Is = g.Os + p.swCell / 2.0;
    g.Es = g.Os + p.swCell;
    g.Js = g.N - g.Os;
    g.Gs = g.Os + g.Js / 2.0;
    return g;
}

void ApplyProfilingSetup(ProcessingParams& p, const ProfilingSetup& s) {
    p.cellSize = s.cellSizeInCm * 0.01;
    p.blankingDistance = s.blankingInCm * 0.01;
    p.cells = s.cells;
    p.bottomTrackMode = s.bottomTrackMode;
    p.pcMode = s.pcMode;
    p.swBlank = s.swBlankInCm * 0.01;
    p.swPulse = s.swPulseInCm * 0.01;
    p.swCell = s.swCellInCm * 0.01;
    p.swLag = s.swLag * 0.01;
    p.slantAngleTenths = s.slantAngleTenths;
    p.systemFrequencyHz = SystemFrequencyHz(s.frequencyCode);
    p.coordinateSystem = s.coordinateSystem;
    p.temperatureMode = s.temperatureMode;
    p.userSalinity = s.userSalinity;
    p.userTemperature = s.userTemperature;
    p.correctedSalinity = p.correctedSalinitySetting.value_or(p.userSalinity);
    p.correctedTemperature = p.correctedTemperatureSetting.value_or(p.userTemperature);
    // The limit is the ping's ambiguity velocity, whatever is stored.
    p.shallowWater.maxSwVelocity = AmbiguityVelocity(p);
}

ProcessingParams WithProfilingSetup(const ProcessingParams& p, const ProfilingSetup* setup) {
    ProcessingParams out = p;
    if (setup)
        ApplyProfilingSetup(out, *setup);
    return out;
}

double SystemFrequencyHz(int code) {
    static constexpr double kKiloHertz[] = {3000, 1500, 750, 500, 250, 1000, 5000, 125};
    if (code < 0 || code > 7)
        return 0.0;
    return kKiloHertz[code] * 1000.0;
}

double AmbiguityVelocity(const ProcessingParams& p) {
    const double theta = p.slantAngleTenths * 0.1 * std::numbers::pi / 180.0;
    const double u = SoundSpeed(p.userSalinity, p.userTemperature, 0.0);
    // A zero angle, frequency or lag makes a divisor zero and gives a non-finite limit, not an
    // error.
    return (std::cos(theta) * u * u) / (std::sin(theta) * 8.0 * p.systemFrequencyHz) / p.swLag;
}

}  // namespace tarvik
