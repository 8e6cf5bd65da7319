#pragma once
// A generated measurement across a river section, collected profile by profile as the
// instrument would deliver it: power-law velocity over depth, noise, cells below the bed with a
// low signal-to-noise ratio, bottom tracking with occasional missing beams, edge stations.
#include <cstdint>
#include <random>
#include <vector>

#include "processing/memory_store.h"
#include "processing/processing_params.h"

namespace tarvik {

struct SyntheticOptions {
    int stations = 40;            // the first and last are edges when edges is set
    int profilesPerStation = 60;  // for the verticals; an edge has one profile
    int cells = 100;
    int beams = 3;
    int bottomTrackMode = 2;
    bool edges = true;
    std::uint32_t seed = 1;
};

// The station sizes of a measurement of `total` profiles collected `perStation` to a station
// whose latest station holds `latest` of them; the first station takes what is left over.
std::vector<int> GrowingStationSizes(int total, int latest, int perStation);

class SyntheticMeasurement {
  public:
    explicit SyntheticMeasurement(const SyntheticOptions& o);

    MemoryStore& Store() { return store_; }
    const ProcessingParams& Params() const { return params_; }
    ProcessingParams& Params() { return params_; }

    // Starts a station at a location (the station list gets a pending entry).
    void StartStation(double location);
    // Appends one profile to the current station, raw values only; returns its index.
    int AppendProfile(bool edge = false);
    // The location of station i of the generated section.
    double StationLocation(int i) const;
    // Starts every station and appends all its profiles, without processing.
    void CollectAll();
    // Starts station i with sizes[i] profiles, for each i in turn, without processing.
    void CollectStations(const std::vector<int>& sizes);

  private:
    double Depth(double location) const;

    SyntheticOptions o_;
    ProcessingParams params_;
    MemoryStore store_;
    std::mt19937 rng_;
    int counted_ = 0;
    double location_ = 0.0;
};

}  // namespace tarvik
