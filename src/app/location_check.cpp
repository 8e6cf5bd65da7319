#include "app/location_check.h"

#include <algorithm>
#include <cmath>

#include "processing/orv_processed_data.h"

namespace tarvik {
namespace {

// Locations are kept to the millimetre; closer than half of one they are the same place.
constexpr double kSamePlace = 0.0005;

int Direction(double from, double to) {
    if (std::fabs(to - from) < kSamePlace)
        return 0;
    return to > from ? 1 : -1;
}

}  // namespace

LocationCheck CheckLocation(const std::vector<CollectedStation>& collected, double location) {
    LocationCheck check;
    if (collected.empty())
        return check;
    const double first = collected.front().location;
    check.previous = collected.back().location;
    check.direction = Direction(first, check.previous);
    // Panels between verticals: a bank vertical is often set close to its edge.
    for (std::size_t i = 1; i < collected.size(); ++i) {
        if (collected[i].edge || collected[i - 1].edge)
            continue;
        check.spacing =
            std::max(check.spacing, std::fabs(collected[i].location - collected[i - 1].location));
    }
    // With its end edge in, the section is closed: a station added now fills a gap, and only
    // one beyond that edge is outside.
    for (std::size_t i = 1; i < collected.size(); ++i) {
        if (!collected[i].edge)
            continue;
        const int towards_end = Direction(first, collected[i].location);
        if (towards_end != 0 && (location - collected[i].location) * towards_end >= kSamePlace) {
            check.doubt = LocationDoubt::BeyondEndEdge;
            check.endEdge = collected[i].location;
        }
        return check;
    }
    const double step = location - check.previous;
    if (std::fabs(step) < kSamePlace) {
        check.doubt = LocationDoubt::AtPrevious;
        return check;
    }
    if (check.direction != 0 && step * check.direction < 0) {
        check.doubt = LocationDoubt::Behind;
        return check;
    }
    if (check.spacing >= kSamePlace && std::fabs(step) > kFarSpacings * check.spacing)
        check.doubt = LocationDoubt::FarFromPrevious;
    return check;
}

std::vector<CollectedStation> CollectedStations(const COrvProcessedData& data, int except) {
    const DoubleArray* edges = data.StationColumn("IsEdge");
    std::vector<std::pair<int, CollectedStation>> order;
    const auto& stations = data.Stations();
    for (std::size_t s = 0; s < stations.size(); ++s) {
        if (static_cast<int>(s) == except || stations[s].endProfile == kNoProfile)
            continue;
        const bool edge =
            edges != nullptr && s < edges->Count() && edges->IsValid(s) && edges->Value(s) > 0.9;
        order.push_back({stations[s].endProfile, {stations[s].location, edge}});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CollectedStation> out;
    out.reserve(order.size());
    for (const auto& [profile, station] : order)
        out.push_back(station);
    return out;
}

}  // namespace tarvik
