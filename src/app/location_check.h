#pragma once
// Whether a typed location lies outside the section measured so far: on or behind the station
// collected last (in the direction of travel), beyond the end edge, or far past the widest
// spacing so far. One slip of the keyboard ("108" for "8") would otherwise collect a station
// outside the river and carry its discharge into the total without a word.
#include <vector>

namespace tarvik {

class COrvProcessedData;

enum class LocationDoubt { None, AtPrevious, Behind, BeyondEndEdge, FarFromPrevious };

// A station already in the measurement, in metres.
struct CollectedStation {
    double location = 0.0;
    bool edge = false;
};

struct LocationCheck {
    LocationDoubt doubt = LocationDoubt::None;
    double previous = 0.0;  // the station collected last
    double endEdge = 0.0;   // BeyondEndEdge: the end edge
    double spacing = 0.0;   // the widest spacing between verticals collected one after another
    int direction = 0;      // +1 towards larger locations, -1 towards smaller, 0 not known yet
};

// Farther than this many of the widest spacings so far from the previous station is far (with
// two verticals in, at least).
inline constexpr double kFarSpacings = 4.0;

// `collected` in the order of collection (the start edge first); `location` in metres.
LocationCheck CheckLocation(const std::vector<CollectedStation>& collected, double location);

// The measurement's stations that hold profiles, but `except`, in the order they were collected.
std::vector<CollectedStation> CollectedStations(const COrvProcessedData& data, int except);

}  // namespace tarvik
