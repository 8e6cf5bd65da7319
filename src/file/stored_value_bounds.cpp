#include "file/stored_value_bounds.h"

#include <cmath>
#include <string_view>

#include "components/text_format.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

namespace {

// Deeper than any river an acoustic profiler is used in, and faster than any river flows;
// generous, so that only a damaged value lies outside.
constexpr double kMaxDepthInM = 1000.0;
constexpr double kMaxSpeedInMs = 20.0;
constexpr double kMaxLocationInM = 100000.0;
constexpr double kMaxDischargeInM3 = 1.0e6;

struct NamedBounds {
    std::string_view field;
    ValueBounds bounds;
};

constexpr NamedBounds kBounds[] = {
    {"BtDepth", {0.0, kMaxDepthInM}},
    {"WaterDepth", {0.0, kMaxDepthInM}},
    {"UserWaterDepth", {0.0, kMaxDepthInM}},
    {"SensorDepth", {-kMaxDepthInM, kMaxDepthInM}},
    {"IceDepth", {0.0, kMaxDepthInM}},
    {"IceThickness", {0.0, kMaxDepthInM}},
    {"SlushDepth", {0.0, kMaxDepthInM}},
    {"CellLocation", {-kMaxDepthInM, kMaxDepthInM}},
    {"CellWidth", {0.0, kMaxDepthInM}},
    {"ProfileLocation", {-kMaxLocationInM, kMaxLocationInM}},
    {"Velocity", {-kMaxSpeedInMs, kMaxSpeedInMs}},
    {"BtVelocity", {-kMaxSpeedInMs, kMaxSpeedInMs}},
    {"StdDev", {0.0, kMaxSpeedInMs}},
    {"Speed", {0.0, kMaxSpeedInMs}},
    {"CorrectedSpeed", {-kMaxSpeedInMs, kMaxSpeedInMs}},
    {"DischargeTop", {-kMaxDischargeInM3, kMaxDischargeInM3}},
    {"DischargeMiddle", {-kMaxDischargeInM3, kMaxDischargeInM3}},
    {"DischargeBottom", {-kMaxDischargeInM3, kMaxDischargeInM3}},
    {"DischargeTotal", {-kMaxDischargeInM3, kMaxDischargeInM3}},
};

void RefuseInTable(COrvProcessedData& data, CColumnTable& table, bool cells, int profile,
                   std::vector<RefusedValue>& out) {
    for (int c = 0; c < table.ColumnCount(); ++c) {
        ColumnEntry& entry = table.Entry(c);
        if (entry.field == nullptr)
            continue;
        const std::optional<ValueBounds> bounds = PhysicalBounds(entry.field->Name());
        DoubleArray& values = entry.data;
        for (std::size_t r = 0; r < values.Count(); ++r) {
            if (!values.IsValid(r))
                continue;
            const double v = values.Value(r);
            if (std::isfinite(v) && (!bounds || (v >= bounds->lowest && v <= bounds->highest)))
                continue;
            const int row = cells ? profile : static_cast<int>(r);
            RefusedValue refused;
            refused.profile = row;
            refused.field = entry.field->Name();
            refused.value = v;
            const int s = data.StationOfProfile(row);
            if (s >= 0) {
                refused.station = s;
                refused.location = data.Stations()[static_cast<std::size_t>(s)].location;
            }
            out.push_back(std::move(refused));
            values.SetMissing(r);
        }
    }
}

}  // namespace

std::optional<ValueBounds> PhysicalBounds(const std::string& field) {
    for (const NamedBounds& b : kBounds)
        if (b.field == field)
            return b.bounds;
    return std::nullopt;
}

std::vector<RefusedValue> RefuseImpossibleValues(COrvProcessedData& data) {
    std::vector<RefusedValue> out;
    RefuseInTable(data, data.RawProfiles(), false, 0, out);
    for (int p = 0; p < data.CellTableCount(); ++p)
        RefuseInTable(data, data.RawCells(p), true, p, out);
    return out;
}

std::string DescribeRefusedValue(const RefusedValue& r) {
    const std::string where = r.station ? Format("Station %d at %.2f m, profile %d", *r.station + 1,
                                                 r.location, r.profile + 1)
                                        : Format("Profile %d", r.profile + 1);
    return Format("%s: %s %g cannot be; it is left out.", where, r.field, r.value);
}

}  // namespace tarvik
