#pragma once
// The running sums behind one station's means while its samples arrive: each new sample adds
// its own values, so the last sample of a long station costs what the first did. The sums are
// taken in profile order, as a pass over the whole station takes them, so the means are the
// same to the bit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "instrument/heading_average.h"

namespace tarvik {

// The station row: per profile column, the sum and count of the valid values.
struct StationRowSums {
    std::vector<double> sum;
    std::vector<int> count;
    HeadingAverage heading;  // headings wrap at north
    double dateSum = 0.0, timeSum = 0.0;
    int dates = 0, times = 0;
};

// The station cells, column by column (rows per column): the valid values' sums and counts.
// Counts go up in bytes, folded into the totals every 255 profiles.
struct StationCellSums {
    std::size_t rows = 0;
    std::vector<double> sum;
    std::vector<std::uint8_t> count;
    std::vector<std::int64_t> total;
    std::vector<HeadingAverage> directions;  // per row: cell directions wrap at north too
    int added = 0;                           // profiles counted since the last fold
};

struct StationSums {
    int station = -1;  // none held
    int first = 0;     // the station's profiles first .. last are summed
    int last = -1;
    std::uint64_t revision = 0;  // the owner's mark of the tables they were taken from
    StationRowSums row;
    StationCellSums cells;

    void Clear() { station = -1; }
};

}  // namespace tarvik
