#include "export/discharge_share.h"

#include <algorithm>
#include <cmath>

#include "export/station_values.h"
#include "processing/document_processing.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

DischargeShares StationDischargeShares(const COrvProcessedData& data) {
    namespace col = station_column;
    DischargeShares out;
    out.ofRated = ReadProcessingParams(data).ratedDischarge > 0.0;
    const CColumnTable& table = data.StationTable();
    const DoubleArray* stored = table.Column(col::kShare);
    const DoubleArray* q = table.Column(col::kDischarge);
    const DoubleArray* edge = table.Column(col::kIsEdge);
    const std::size_t rows = table.Rows();
    out.percent.assign(rows, std::nullopt);
    const auto valid = [](const DoubleArray* a, std::size_t i) {
        return a != nullptr && i < a->Count() && a->IsValid(i) && std::isfinite(a->Value(i));
    };
    if (out.ofRated) {
        for (std::size_t i = 0; i < rows; ++i)
            if (valid(stored, i))
                out.percent[i] = stored->Value(i);
        return out;
    }
    double total = 0.0;
    // Every row the views draw counts, as the station table holds them.
    const std::size_t stations = rows;
    for (std::size_t i = 0; i < stations; ++i)
        total += valid(q, i) ? q->Value(i) : 0.0;
    if (total == 0.0)
        return out;
    for (std::size_t i = 0; i < stations; ++i) {
        if (!valid(q, i))
            continue;
        const double share = q->Value(i) * 100.0 / total;
        out.percent[i] = valid(edge, i) && edge->Value(i) > 0.5 ? std::abs(share) : share;
    }
    return out;
}

const char* DischargeShareTitle(bool ofRated) {
    return ofRated ? "% of rated Q" : "% of measured Q";
}

}  // namespace tarvik
