/*
 * Reads the station table's result columns into one set of parallel series, indexed by station,
 * and sums the section's width from them.
 */
#include "export/station_values.h"

namespace tarvik {

// The loop runs over the length of start, so end must be at least as long. Stations from 0 to 2
// and from 2 to 5 and one without an end give 2 + 3 = 5; with no stations the sum is 0.
double StationValues::WidthSum() const {
    double sum = 0.0;
    for (std::size_t i = 0; i < start.values.size(); ++i) {
        if (WidthCounts(i))
            sum += end[i] - start[i];
    }
    return sum;
}

StationValues ReadStationValues(const ExportStations& stations, ExportUnit unit) {
    namespace c = station_column;
    StationValues v;
    v.location = stations.Column(c::kLocation, unit);
    v.start = stations.Column(c::kStart, unit);
    v.end = stations.Column(c::kEnd, unit);
    v.direction = stations.Column(c::kDirection, unit);
    v.time = stations.Column(c::kTime, ExportUnit::Storage);
    v.depth = stations.Column(c::kDepth, unit);
    v.iceThickness = stations.Column(c::kIceThickness, unit);
    v.iceDepth = stations.Column(c::kIceDepth, unit);
    v.slushDepth = stations.Column(c::kSlushDepth, unit);
    v.surface = stations.Column(c::kSurface, unit);
    v.speed = stations.Column(c::kSpeed, unit);
    v.factor = stations.Column(c::kFactor, unit);
    v.area = stations.Column(c::kArea, unit);
    v.discharge = stations.Column(c::kDischarge, unit);
    v.share = stations.Column(c::kShare, unit);
    v.gauge = stations.Column(c::kGauge, unit);
    v.validCells = stations.Column(c::kValidCells, unit);
    return v;
}

}  // namespace tarvik
