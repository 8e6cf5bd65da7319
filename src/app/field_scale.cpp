#include "app/field_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "export/discharge_share.h"
#include "export/station_values.h"
#include "fields/column_range.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

namespace {

bool IsCountField(std::string_view name) {
    return name == "ProfileNumber" || name == "StationNumber";
}

// Stored value to shown value, in the field's display unit unless another is named.
struct DisplayConversion {
    double scale = 1.0;
    double offset = 0.0;
    explicit DisplayConversion(const CField& field, const Unit* shownIn = nullptr) {
        const Unit& s = field.StorageUnit();
        const Unit& d = shownIn ? *shownIn : field.DisplayUnit();
        scale = d.Scale() / s.Scale();
        offset = d.Offset() - s.Offset() * scale;
    }
    double operator()(double v) const { return v * scale + offset; }
};

struct Extent {
    double lo = kMissingValue;
    double hi = -kMissingValue;
    bool Any() const { return lo <= hi; }
    void Take(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

// Valid values of the first columns of a field in display units.
Extent ColumnExtent(const CColumnTable& table, const CField& field, int columns,
                    const Unit* shownIn = nullptr) {
    Extent e;
    const DisplayConversion shown(field, shownIn);
    for (int c = 0; c < columns; ++c) {
        const DoubleArray* col = table.Column(field.Name(), c);
        if (!col)
            continue;
        const double* v = col->Data();
        const std::uint8_t* m = col->Mask();
        for (std::size_t i = 0; i < col->Count(); ++i) {
            if (m[i] != kMaskMissing && v[i] != kMissingValue)
                e.Take(shown(v[i]));
        }
    }
    return e;
}

}  // namespace

ScaleTable ScaleTableOfGraphKind(int kind) {
    if (kind == 0)
        return ScaleTable::Samples;
    return kind == 1 ? ScaleTable::Stations : ScaleTable::Cells;
}

AxisScale NiceScale(double minimum, double maximum) {
    return AxisScale{minimum, maximum, NiceStep(maximum - minimum)};
}

std::optional<AxisScale> AutoFieldScale(const COrvProcessedData& data, ScaleTable kind,
                                        std::string_view name, bool bottomAxis, int components,
                                        const Unit* shownIn) {
    const CFieldTable& fields =
        kind == ScaleTable::Cells ? data.CellFields() : data.ProfileFields();
    const CField* field = fields.Find(name);
    if (!field)
        return std::nullopt;
    const int columns = std::min(field->NumColumns(), components);
    Extent e;
    if (kind == ScaleTable::Cells) {
        std::vector<const CColumnTable*> tables;
        for (int s = 0; s < data.StationCellTableCount(); ++s)
            tables.push_back(&data.StationCells(s));
        const ColumnRange r = GetRangeOverTables(tables, name, columns);
        const DisplayConversion shown(*field, shownIn);
        e.lo = shown(r.minimum);
        e.hi = shown(r.maximum);
        if (e.lo > e.hi)
            std::swap(e.lo, e.hi);
    } else {
        const CColumnTable& table =
            kind == ScaleTable::Samples ? data.Profiles() : data.StationTable();
        if (table.Find(name) < 0)
            return std::nullopt;
        e = ColumnExtent(table, *field, std::max(columns, 1), shownIn);
        // Without a rating the "% Discharge" graph shows the shares of the measured total.
        if (kind == ScaleTable::Stations && name == station_column::kShare) {
            const DischargeShares shares = StationDischargeShares(data);
            if (!shares.ofRated) {
                e = Extent{};
                for (const std::optional<double>& v : shares.percent)
                    if (v)
                        e.Take(*v);
            }
        }
        if (!e.Any()) {
            e.lo = 0.0;
            e.hi = 1.0;
        }
        if (kind == ScaleTable::Samples) {
            if (e.lo == e.hi) {
                e.lo -= 1.0;
                e.hi += 1.0;
            }
        } else if (!bottomAxis && e.lo > 0.0) {
            e.lo = 0.0;
        }
        if (bottomAxis && name == "ProfileLocation") {
            const CField* start = fields.Find("ProfileStart");
            const CField* end = fields.Find("ProfileEnd");
            const Extent s = start ? ColumnExtent(table, *start, 1) : Extent{};
            const Extent t = end ? ColumnExtent(table, *end, 1) : Extent{};
            if (s.Any())
                e.lo = std::min(e.lo, s.lo);
            if (t.Any())
                e.hi = std::max(e.hi, t.hi);
        }
    }
    AxisScale out = NiceScale(e.lo, e.hi);
    if (bottomAxis && IsCountField(name)) {
        out.minimum -= 0.5;
        out.maximum += 0.5;
        out.step = std::max(1.0, std::round(out.step));
    }
    return out;
}

std::optional<std::string> ScaleRefusal(double minimum, double maximum, double step) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum))
        return kMaximumAboveMinimumText;
    if (!std::isfinite(step) || !(step > 0.0))
        return kStepAboveZeroText;
    // The count is taken as a quotient of finite numbers; a huge one counts as too many steps.
    const double steps = (maximum - minimum) / step;
    if (!std::isfinite(steps) || std::trunc(steps) >= 16.0)
        return kIncreaseStepText;
    return std::nullopt;
}

}  // namespace tarvik
