#include "processing/normalized_profile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "processing/document_processing.h"
#include "processing/orv_processed_data.h"
#include "processing/profile_extrapolation.h"

namespace tarvik {

namespace {

constexpr int kMinCellsInBin = 3;
constexpr double kMinShareOfMedianCount = 0.2;

std::optional<double> ValueAt(const DoubleArray* column, int row) {
    if (column == nullptr || row < 0 || static_cast<std::size_t>(row) >= column->Count())
        return std::nullopt;
    const auto r = static_cast<std::size_t>(row);
    if (!column->IsValid(r) || !std::isfinite(column->Value(r)))
        return std::nullopt;
    return column->Value(r);
}

// The value at a fraction of the sorted values, linear between neighbours.
double Quantile(const std::vector<double>& sorted, double q) {
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

}  // namespace

int CompositeProfile::Cells() const {
    int n = 0;
    for (const NormalizedVertical& v : verticals)
        n += static_cast<int>(v.z.size());
    return n;
}

int CompositeProfile::ValidBins() const {
    return static_cast<int>(
        std::count_if(bins.begin(), bins.end(), [](const ProfileBin& b) { return b.valid; }));
}

void ComputeBins(CompositeProfile& profile) {
    std::array<std::vector<double>, kNormalizedBins> speeds;
    std::array<double, kNormalizedBins> heights{};
    for (const NormalizedVertical& v : profile.verticals)
        for (std::size_t i = 0; i < v.z.size(); ++i) {
            const int bin =
                std::clamp(static_cast<int>(v.z[i] * kNormalizedBins), 0, kNormalizedBins - 1);
            speeds[static_cast<std::size_t>(bin)].push_back(v.u[i]);
            heights[static_cast<std::size_t>(bin)] += v.z[i];
        }
    std::vector<int> counts;
    for (std::size_t b = 0; b < speeds.size(); ++b) {
        ProfileBin& bin = profile.bins[b];
        bin = ProfileBin{};
        bin.zLow = static_cast<double>(b) / kNormalizedBins;
        bin.zHigh = static_cast<double>(b + 1) / kNormalizedBins;
        bin.z = (bin.zLow + bin.zHigh) / 2.0;
        std::vector<double>& s = speeds[b];
        bin.count = static_cast<int>(s.size());
        if (s.empty())
            continue;
        counts.push_back(bin.count);
        std::sort(s.begin(), s.end());
        bin.z = heights[b] / static_cast<double>(s.size());
        bin.median = Quantile(s, 0.5);
        bin.lower = Quantile(s, 0.25);
        bin.upper = Quantile(s, 0.75);
    }
    if (counts.empty())
        return;
    std::sort(counts.begin(), counts.end());
    const double medianCount =
        counts.size() % 2 == 1 ? counts[counts.size() / 2]
                               : (counts[counts.size() / 2 - 1] + counts[counts.size() / 2]) / 2.0;
    for (ProfileBin& bin : profile.bins)
        bin.valid = bin.count >= kMinCellsInBin &&
                    static_cast<double>(bin.count) >= kMinShareOfMedianCount * medianCount;
}

CompositeProfiles BuildCompositeProfiles(const COrvProcessedData& data, double minSpeed) {
    CompositeProfiles out;
    const ProcessingParams p = ReadProcessingParams(data);
    out.maxCells = p.cells;
    const int stations =
        std::min({data.StationCount(), static_cast<int>(data.StationTable().Rows()),
                  data.StationCellTableCount()});
    const auto column = [&](const char* name) { return data.StationColumn(name); };
    const DoubleArray* isEdge = column("IsEdge");
    const DoubleArray* depth = column("WaterDepth");
    const DoubleArray* ice = column("IceDepth");
    const DoubleArray* slush = column("SlushDepth");
    const DoubleArray* surface = column("SurfaceType");
    const DoubleArray* used = column("ValidCells");
    for (int s = 0; s < stations; ++s) {
        if (ValueAt(isEdge, s).value_or(0.0) > 0.5)
            continue;
        const double D = ValueAt(depth, s).value_or(0.0);
        const double Ib = IceBottom(ValueAt(surface, s).value_or(0.0),
                                    ValueAt(ice, s).value_or(0.0), ValueAt(slush, s).value_or(0.0));
        const double De = D - Ib;
        const int n = TruncateToInt(ValueAt(used, s).value_or(0.0));
        if (!(De > 0.0) || n < 1)
            continue;
        // Each station's cells are laid out by the setup it was measured with.
        const ProcessingParams own = StationProcessingParams(p, data, s);
        out.maxCells = std::max(out.maxCells, own.cells);
        const int firstRegular = own.ShallowWaterRow() ? 1 : 0;
        const CColumnTable& cells = data.StationCells(s);
        const DoubleArray* location = cells.Column("CellLocation");
        const DoubleArray* speed = cells.Column("CorrectedSpeed");
        NormalizedVertical v;
        double sum = 0.0;
        for (int l = 0; l < n; ++l) {
            const auto at = ValueAt(location, firstRegular + l);
            const auto u = ValueAt(speed, firstRegular + l);
            if (!at || !u)
                continue;
            const double z = (D - *at) / De;
            if (!(z > 0.0 && z < 1.0))
                continue;
            v.z.push_back(z);
            v.u.push_back(*u);
            sum += *u;
        }
        if (v.z.empty())
            continue;
        const double mean = sum / static_cast<double>(v.z.size());
        if (!(std::abs(mean) >= minSpeed))
            continue;
        for (double& u : v.u)
            u /= mean;
        (Ib > 0.0 ? out.underIce : out.openWater).verticals.push_back(std::move(v));
    }
    ComputeBins(out.openWater);
    ComputeBins(out.underIce);
    return out;
}

}  // namespace tarvik
