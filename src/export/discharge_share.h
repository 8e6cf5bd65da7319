#pragma once
// Each station's share of the discharge as the window shows it: of the rated discharge when
// one is entered (the stored "PercentDischarge"), otherwise of the measured total, so that the
// share colours and the share graph say something in the usual field case of no rating.
#include <optional>
#include <vector>

namespace tarvik {

class COrvProcessedData;

struct DischargeShares {
    bool ofRated = false;                        // of the rated discharge, else of the measured
    std::vector<std::optional<double>> percent;  // per station row; none where unknown
};

// The shares of every station-table row. An edge's share is its magnitude, as stored.
DischargeShares StationDischargeShares(const COrvProcessedData& data);

// "% of rated Q" or "% of measured Q".
const char* DischargeShareTitle(bool ofRated);

}  // namespace tarvik
