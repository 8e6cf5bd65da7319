/*
 * Generates a river section in a memory store, station by station: StartStation leaves a pending
 * entry in the station list, and AppendProfile adds raw values and turns that entry into a real
 * range of profiles. The two share counted_ and location_, so a station has to be started before
 * its profiles are appended. Values come from smooth depth and velocity curves plus noise from one
 * seeded generator, so an added or skipped draw shifts the random values after it.
 */
#include "test_data/synthetic_measurement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/dates.h"
#include "components/missing_value.h"
#include "components/program_version.h"

namespace tarvik {

namespace {

ProcessingParams MakeParams(const SyntheticOptions& o) {
    ProcessingParams p;
    p.cellSize = 0.1;
    p.blankingDistance = 0.1;
    p.cells = o.cells;
    p.beams = o.beams;
    p.bottomTrackMode = o.bottomTrackMode;
    p.swBlank = 0.03;
    p.swPulse = 0.04;
    p.swCell = 0.06;
    p.swLag = 0.5;
    p.slantAngleTenths = 250;
    p.systemFrequencyHz = SystemFrequencyHz(0);
    p.coordinateSystem = 2;
    p.magneticDeclination = 3.5;
    p.userSalinity = 0.0;
    p.userTemperature = 8.0;
    p.correctedSalinity = 0.0;
    p.correctedTemperature = 8.0;
    p.temperatureMode = 1;
    p.temperatureCorrectionMode = 1;
    p.velocityReference = 1;
    p.transectAzimuth = 80.0;
    p.ratedDischarge = 60.0;
    p.applicationVersion = kProgramVersion;
    // Computed from the parameters filled in above, so it stays after them.
    p.shallowWater.maxSwVelocity = AmbiguityVelocity(p);
    return p;
}

}  // namespace

// Members are initialised in the order the class declares them; params_ must stay declared before
// store_, which takes its row count from it.
SyntheticMeasurement::SyntheticMeasurement(const SyntheticOptions& o)
    : o_(o),
      params_(MakeParams(o)),
      store_(o.beams, o.bottomTrackMode, params_.CellRows()),
      rng_(o.seed) {}

double SyntheticMeasurement::StationLocation(int i) const {
    return 1.0 + 0.5 * i;
}

// Half a sine wave over the width: 0.4 at either bank and 4.4 in the middle. With 40 stations the
// last lies at 20.5, the width is 21.5 and the deepest point is at 10.75. Outside 0 to width the
// sine turns negative, so locations should stay within it.
double SyntheticMeasurement::Depth(double location) const {
    const double width = StationLocation(o_.stations - 1) + 1.0;
    return 0.4 + 4.0 * std::sin(std::numbers::pi * location / width);
}

void SyntheticMeasurement::StartStation(double location) {
    const std::size_t index = static_cast<std::size_t>(store_.StationRowCount());
    auto& list = store_.StationList();
    // More list entries than station rows means the last station never got a profile; its pending
    // entry is replaced instead of a second one being added.
    if (index < list.size()) {
        list[index] = {kMissingRaw, kMissingRaw, location};
    } else {
        list.push_back({kMissingRaw, kMissingRaw, location});
    }
    store_.SetSelectedStation(static_cast<int>(list.size()));
    counted_ = 0;
    location_ = location;
}

int SyntheticMeasurement::AppendProfile(bool edge) {
    std::normal_distribution<double> noise(0.0, 0.03);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int k = store_.AddProfile();
    ++counted_;
    // The latest station (largest end, a pending one holding 32767) takes the new profile.
    auto& list = store_.StationList();
    if (!list.empty()) {
        std::size_t latest = 0;
        for (std::size_t i = 1; i < list.size(); ++i)
            if (list[i].end > list[latest].end)
                latest = i;
        // The start is counted back from the newest profile: k = 125 as the sixth of its station
        // gives 120 to 125.
        list[latest] = {k + 1 - counted_, k, location_};
    }
    // Station rows follow only once a profile has arrived, which is how StartStation tells a
    // pending station from a used one.
    while (static_cast<int>(list.size()) > store_.StationRowCount())
        store_.AddStationRow();
    const int rows = params_.CellRows();
    const bool sw = params_.ShallowWaterRow();
    const double depth = Depth(location_);
    const double sensor = 0.1;

    // Station inputs and header values.
    store_.SetRaw(k, "ProfileNumber", 0, k + 1.0);
    store_.SetRaw(k, "IsEdge", 0, edge ? 1.0 : 0.0);
    if (!edge) {
        store_.SetRaw(k, "ProfileDate", 0, PackDate(2026, 12, 15));
        // One profile per second from 09:00:00, so k = 125 is 09:02:05; the minutes wrap after an
        // hour.
        store_.SetRaw(k, "ProfileTime", 0, PackTime(9, (k / 60) % 60, k % 60));
    }
    store_.SetRaw(k, "ProfileLocation", 0, location_);
    store_.SetRaw(k, "UserWaterDepth", 0, edge ? depth : 0.0);
    store_.SetRaw(k, "IceDepth", 0, 0.0);
    store_.SetRaw(k, "IceThickness", 0, 0.0);
    store_.SetRaw(k, "SlushDepth", 0, 0.0);
    store_.SetRaw(k, "SensorDepth", 0, sensor);
    store_.SetRaw(k, "VelCorrFactor", 0, 1.0);
    store_.SetRaw(k, "SurfaceType", 0, 0.0);
    store_.SetRaw(k, "GageHeight1", 0, 1.25);
    store_.SetRaw(k, "GageHeight2", 0, 0.0);
    store_.SetRaw(k, "Temperature", 0, 7.5 + 0.01 * (k % 50));
    store_.SetRaw(k, "Pressure", 0, 1.0);
    store_.SetRaw(k, "Heading", 0, 12.3);
    store_.SetRaw(k, "Pitch", 0, 0.4);
    store_.SetRaw(k, "Roll", 0, -0.2);
    store_.SetRaw(k, "Voltage", 0, 12.2);
    for (int b = 0; b < o_.beams; ++b)
        store_.SetRaw(k, "Noise", b, 20.0 + b);

    if (!edge && params_.HasBottomTrack()) {
        store_.SetRaw(k, "BtStatus", 0, 1.0);
        for (int b = 0; b < o_.beams; ++b) {
            // Measured from the sensor, not from the surface, hence the subtraction.
            store_.SetRaw(k, "BtDepth", b, depth - sensor + noise(rng_));
            // Now and then a beam loses the bottom.
            if (unit(rng_) < 0.02) {
                store_.SetRaw(k, "BtVelocity", b, kMissingValue, 0);
            } else {
                store_.SetRaw(k, "BtVelocity", b, 0.01 * noise(rng_));
            }
        }
    }
    // An edge has header values only; its depth went into UserWaterDepth above.
    if (edge)
        return k;

    const double surface = 0.6 + 0.4 * std::sin(location_);
    for (int r = 0; r < rows; ++r) {
        const bool swRow = sw && r == 0;
        // With the shallow-water row the depths run 0.18, 0.3, 0.4 and so on; without it they
        // start at 0.3, so the regular cells lie at the same depths either way.
        const double cellDepth = sensor + (swRow ? 0.08 : 0.2 + (r - (sw ? 1 : 0)) * 0.1);
        const double height = std::max(depth - cellDepth, 0.0);
        // One-sixth power law: halfway up from the bed the speed is about 0.89 of the surface
        // speed. The clamp of height at zero keeps pow from a negative base, which would give NaN.
        const double v = surface * std::pow(height / depth, 1.0 / 6.0);
        const bool belowBed = cellDepth > depth;
        for (int b = 0; b < o_.beams; ++b) {
            const double component = b == 0 ? 0.2 * v : b == 1 ? v : 0.0;
            // The draw stands first so that it also happens below the bed; swapping the two
            // conditions would shift the later random values.
            if (unit(rng_) < 0.01 || belowBed) {
                store_.SetRawCell(k, "Velocity", b, r, kMissingValue, 0);
            } else {
                store_.SetRawCell(k, "Velocity", b, r, component + noise(rng_));
            }
            const double amplitude = belowBed ? 22.0 : 120.0 - 10.0 * cellDepth;
            store_.SetRawCell(k, "Amplitude", b, r, amplitude);
            store_.SetRawCell(k, "StdDev", b, r, 0.02 + 0.001 * r);
            // Subtracts the same 20 + b stored as Noise. At 1 m depth the first beam has amplitude
            // 110 and a ratio of 38.7; below the bed 22 leaves only 0.86.
            store_.SetRawCell(k, "SignalToNoiseRatio", b, r,
                              swRow ? 100.0 : (amplitude - 20.0 - b) * 0.43);
        }
    }
    return k;
}

// A total of 130 with 10 in the latest and 50 per station gives 20, 50, 50, 10. perStation must
// not be zero, since it divides, and the latest size is appended even when it exceeds the total.
std::vector<int> GrowingStationSizes(int total, int latest, int perStation) {
    const int earlier = std::max(total - latest, 0);
    std::vector<int> sizes;
    if (earlier % perStation != 0)
        sizes.push_back(earlier % perStation);
    for (int i = 0; i < earlier / perStation; ++i)
        sizes.push_back(perStation);
    sizes.push_back(latest);
    return sizes;
}

// A size of zero leaves its station pending, and the next StartStation takes over the entry.
void SyntheticMeasurement::CollectStations(const std::vector<int>& sizes) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        StartStation(StationLocation(static_cast<int>(i)));
        for (int j = 0; j < sizes[i]; ++j)
            AppendProfile();
    }
}

void SyntheticMeasurement::CollectAll() {
    for (int i = 0; i < o_.stations; ++i) {
        StartStation(StationLocation(i));
        const bool edge = o_.edges && (i == 0 || i == o_.stations - 1);
        const int n = edge ? 1 : o_.profilesPerStation;
        for (int j = 0; j < n; ++j)
            AppendProfile(edge);
    }
}

}  // namespace tarvik
