#pragma once
// The stage-discharge curve the rating viewer shows: a data document of its own with the two
// profile fields "Stage" and "DischargeTotal", and the station text of the file it came from.
// The work session keeps it while the program runs; nothing else reads it and it is never saved
// with the measurement.
#include <string>

#include "processing/orv_processed_data.h"

namespace tarvik {

inline constexpr const char* kRatingNoStation = "Station Name: ";

struct RatingCurve {
    COrvProcessedData data;
    std::string station = kRatingNoStation;
    int rows = 0;  // rows of the curve shown; 0 before a file was loaded
};

}  // namespace tarvik
