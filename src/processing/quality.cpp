#include "processing/quality.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "components/text_format.h"
#include "components/units.h"
#include "instrument/heading_average.h"
#include "processing/document_processing.h"
#include "processing/extrapolation_fit.h"
#include "processing/normalized_profile.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

namespace {

constexpr double kSameLocationInM = 1e-6;

// A station table column read by station index; absent columns and missing values give none.
class StationValues {
  public:
    // Keeps a pointer into the station table, so that table must outlive this object and must not
    // be rebuilt meanwhile.
    StationValues(const COrvProcessedData& data, std::string_view field)
        : column_(data.StationTable().Column(field)) {}
    std::optional<double> operator[](int station) const {
        // A negative index becomes a huge unsigned number and fails the range test, so it gives
        // none as well.
        const auto i = static_cast<std::size_t>(station);
        if (column_ == nullptr || i >= column_->Count() || !column_->IsValid(i) ||
            !std::isfinite(column_->Value(i)))
            return std::nullopt;
        return column_->Value(i);
    }
    double Or(int station, double def) const { return (*this)[station].value_or(def); }

  private:
    const DoubleArray* column_;
};

// Angle in (-180, 180].
double Wrap180(double degrees) {
    // The steps below handle values inside +-540; fmod first brings larger ones within one turn.
    // 190 becomes -170, and -180 becomes 180, since only the upper end belongs to the range.
    double a = degrees > -540.0 && degrees < 540.0 ? degrees : std::fmod(degrees, 360.0);
    if (a > 180.0)
        a -= 360.0;
    if (a > 180.0)
        a -= 360.0;
    if (a <= -180.0)
        a += 360.0;
    if (a <= -180.0)
        a += 360.0;
    return a;
}

// Whether profile k counts in its station (the reviewer did not leave it out).
bool Counted(const std::vector<bool>& leftOut, std::size_t k) {
    return k >= leftOut.size() || !leftOut[k];
}

// The largest minus the smallest heading of the station's profiles, measured from their circular
// mean so that headings either side of north spread as little as they do.
std::optional<double> HeadingSpread(const COrvProcessedData& data, const StationEntry& s,
                                    const std::vector<bool>& leftOut) {
    const DoubleArray* heading = data.Profiles().Column("Heading");
    if (heading == nullptr || s.startProfile == kNoProfile || s.endProfile == kNoProfile)
        return std::nullopt;
    const auto first = static_cast<std::size_t>(std::max(0, s.startProfile));
    const auto last =
        std::min(static_cast<std::size_t>(std::max(0, s.endProfile)) + 1, heading->Count());
    HeadingAverage average;
    for (std::size_t k = first; k < last; ++k)
        if (heading->IsValid(k) && Counted(leftOut, k))
            average.Add(heading->Value(k));
    if (average.Count() < 2)
        return std::nullopt;
    const double mean = *average.Mean();
    double lo = 0, hi = 0;
    for (std::size_t k = first; k < last; ++k)
        if (heading->IsValid(k) && Counted(leftOut, k)) {
            const double d = Wrap180(heading->Value(k) - mean);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    return hi - lo;
}

// Sum and count of the valid values of rows begin .. end - 1. This loop reads every cell of the
// measurement: branch-free, with four sums so that the additions need not wait on each other.
std::pair<double, int> MaskedSum(const double* value, const std::uint8_t* mask, std::size_t begin,
                                 std::size_t end) {
    double s[4] = {0, 0, 0, 0};
    int n = 0;
    std::size_t r = begin;
    // Rows 1 to 10 are read as two blocks, 1-4 and 5-8, and the loop after this one adds rows 9
    // and 10 to the first sum. If begin lies past end, neither loop runs and the result is 0 with
    // a count of 0.
    for (; r + 4 <= end; r += 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            const bool valid = mask[r + k] != kMaskMissing;
            // A missing row adds 0 rather than its placeholder value. A NaN in a row not marked
            // missing does reach the sum, which is why the caller tests the sum for being finite.
            s[k] += valid ? value[r + k] : 0.0;
            n += valid ? 1 : 0;
        }
    }
    for (; r < end; ++r) {
        const bool valid = mask[r] != kMaskMissing;
        s[0] += valid ? value[r] : 0.0;
        n += valid ? 1 : 0;
    }
    return {(s[0] + s[1]) + (s[2] + s[3]), n};
}

// Coefficient of variation (%) of the sample velocities of a station: each sample's mean normal
// speed over the station's valid regular cells, against their mean; none when that mean is
// below minSpeed (m/s), where the ratio says nothing but the noise.
std::optional<double> VelocityVariation(const COrvProcessedData& data, const StationEntry& s,
                                        const std::vector<bool>& leftOut, int validCells,
                                        int firstRegularRow, double minSpeed) {
    if (validCells < 1 || s.startProfile == kNoProfile || s.endProfile == kNoProfile)
        return std::nullopt;
    const int first = std::max(0, s.startProfile);
    const int last = std::min(s.endProfile, data.CellTableCount() - 1);
    if (first > last)
        return std::nullopt;
    // The column sits at the same place in every cell table made from one field list; looked
    // up by name only where it does not.
    const CColumnTable& firstTable = data.Cells(first);
    const int at = firstTable.Find("CorrectedSpeed");
    if (at < 0)
        return std::nullopt;
    const CField* field = firstTable.Entry(at).field;
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(last - first + 1));
    for (int p = first; p <= last; ++p) {
        if (!Counted(leftOut, static_cast<std::size_t>(p)))
            continue;
        const CColumnTable& table = data.Cells(p);
        const DoubleArray* speed = at < table.ColumnCount() && table.Entry(at).field == field
                                       ? &table.Entry(at).data
                                       : table.Column("CorrectedSpeed");
        if (speed == nullptr)
            return std::nullopt;
        const auto begin = static_cast<std::size_t>(firstRegularRow);
        const auto end = std::min(begin + static_cast<std::size_t>(validCells), speed->Count());
        const auto [sum, n] = MaskedSum(speed->Data(), speed->Mask(), begin, end);
        if (n > 0 && std::isfinite(sum))
            samples.push_back(sum / n);
    }
    if (samples.size() < 2)
        return std::nullopt;
    double mean = 0;
    for (double v : samples)
        mean += v;
    mean /= static_cast<double>(samples.size());
    if (mean == 0.0 || std::abs(mean) < minSpeed)
        return std::nullopt;
    double ss = 0;
    for (double v : samples)
        ss += (v - mean) * (v - mean);
    return std::sqrt(ss / static_cast<double>(samples.size() - 1)) / std::abs(mean) * 100.0;
}

// Robust spread floors: below them a profile is never an outlier, however alike the others are
// (the spread of identical values is 0). About what a held instrument sees between profiles.
constexpr double kMinDepthSpreadInM = 0.02;
constexpr double kDepthSpreadShare = 0.02;  // of the station's depth
constexpr double kMinSpeedSpreadInMPerS = 0.05;

double Median(std::vector<double> v) {
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    if (v.size() % 2 == 1)
        return *mid;
    const double upper = *mid;
    return (*std::max_element(v.begin(), mid) + upper) / 2.0;
}

// The profile of a station whose value lies farthest outside the others, in robust spreads
// (1.4826 times the median absolute deviation, the standard deviation of normal noise).
struct Outlier {
    int profile = -1;
    double value = 0.0, center = 0.0, spreads = 0.0;
};

// values[i] of profile rows[i]; needs three values to tell which one is off.
Outlier FarthestOutlier(const std::vector<int>& rows, const std::vector<double>& values,
                        double minSpread) {
    Outlier worst;
    if (values.size() < 3)
        return worst;
    const double center = Median(values);
    std::vector<double> deviations;
    deviations.reserve(values.size());
    for (double v : values)
        deviations.push_back(std::abs(v - center));
    const double spread = std::max(1.4826 * Median(deviations), minSpread);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double spreads = std::abs(values[i] - center) / spread;
        if (spreads > worst.spreads)
            worst = {rows[i], values[i], center, spreads};
    }
    return worst;
}

// Bit patterns of what a check reads, in a fixed order: equal keys, equal findings. Written
// into `keys`, or compared with what it holds, so that a check that finds its inputs as they
// were writes nothing.
class InputKey {
  public:
    enum class Mode { Write, Compare };
    explicit InputKey(std::vector<std::uint64_t>& keys, Mode mode = Mode::Write)
        : keys_(keys), compare_(mode == Mode::Compare) {
        if (!compare_)
            keys_.clear();
    }
    // Compared: whether everything put matched the keys held, all of them.
    bool Matches() const { return same_ && at_ == keys_.size(); }
    void Number(double v) { Put(std::bit_cast<std::uint64_t>(v)); }
    void Whole(long long v) { Put(static_cast<std::uint64_t>(v)); }
    void Maybe(std::optional<double> v) {
        Whole(v ? 1 : 0);
        Number(v.value_or(0.0));
    }
    // Rows first .. last of a column (those it has), with their masks; none for no column.
    void Rows(const DoubleArray* column, int first, int last) {
        if (column == nullptr) {
            Whole(-1);
            return;
        }
        // The rows it has of those, not its length: a table growing past them changes nothing.
        const long long end =
            std::min(static_cast<long long>(last), static_cast<long long>(column->Count()) - 1);
        Whole(end);
        for (long long r = std::max(first, 0); r <= end; ++r) {
            const auto i = static_cast<std::size_t>(r);
            Whole(column->Mask()[i]);
            Number(column->Data()[i]);
        }
    }
    void Composite(const CompositeProfile& p) {
        Whole(p.underIce ? 1 : 0);
        Whole(static_cast<long long>(p.verticals.size()));
        for (const NormalizedVertical& v : p.verticals) {
            Whole(static_cast<long long>(v.z.size()));
            Whole(static_cast<long long>(v.u.size()));
            for (double z : v.z)
                Number(z);
            for (double u : v.u)
                Number(u);
        }
    }

  private:
    void Put(std::uint64_t v) {
        if (!compare_) {
            keys_.push_back(v);
            return;
        }
        same_ = same_ && at_ < keys_.size() && keys_[at_] == v;
        ++at_;
    }

    std::vector<std::uint64_t>& keys_;
    bool compare_;
    bool same_ = true;
    std::size_t at_ = 0;
};

struct Checker {
    const COrvProcessedData& data;
    const QualityLimits& limits;
    const FindingUnits& units;
    std::vector<QualityFinding> out;
    // Kept between calls when given: the verticals' findings and the extrapolation review.
    std::vector<QualityReview::Vertical>* verticals = nullptr;
    QualityReview::Fit* fit = nullptr;
    bool reviewFit = true;

    StationValues location{data, "ProfileLocation"};
    StationValues isEdge{data, "IsEdge"};
    StationValues depth{data, "WaterDepth"};
    StationValues validCells{data, "TotalValidCells"};
    StationValues regularCells{data, "ValidCells"};
    StationValues meanSpeed{data, "CorrMeanSpeed"};
    StationValues direction{data, "MeanPrfDirection"};
    StationValues speed{data, "MeanPrfSpeed"};
    StationValues discharge{data, "DischargeTotal"};
    StationValues top{data, "DischargeTop"};
    StationValues bottom{data, "DischargeBottom"};
    StationValues start{data, "ProfileStart"};
    StationValues end{data, "ProfileEnd"};
    StationValues surface{data, "SurfaceType"};
    StationValues iceDepth{data, "IceDepth"};
    StationValues slushDepth{data, "SlushDepth"};
    std::vector<bool> leftOut = LeftOutMarks();

    std::vector<bool> LeftOutMarks() const {
        std::vector<bool> marks(static_cast<std::size_t>(std::max(data.ProfileCount(), 0)), false);
        for (const int p : data.LeftOutProfiles())
            if (p >= 0 && p < data.ProfileCount())
                marks[static_cast<std::size_t>(p)] = true;
        return marks;
    }

    // Stations and table rows are counted separately; the smaller count keeps every index valid in
    // both.
    int Count() const {
        return std::min(data.StationCount(), static_cast<int>(data.StationTable().Rows()));
    }
    // A station with no edge value counts as a vertical.
    bool Edge(int j) const { return isEdge.Or(j, 0.0) > 0.5; }
    double Location(int j) const {
        // The fallback is evaluated even when the table has a location, so j must be a valid
        // station index in either case.
        return location[j].value_or(data.Stations()[static_cast<std::size_t>(j)].location);
    }

    // A length (m) as the messages quote it: "12.40 m", "40.68 ft".
    std::string Length(double metres) const {
        return Format("%.2f %s", metres * units.length, units.lengthUnit);
    }
    std::string Discharge(double m3PerS) const {
        return Format("%.3f %s", m3PerS * units.discharge, units.dischargeUnit);
    }

    void Add(std::optional<int> station, const char* code, QualityLevel level, std::string message,
             double value, double limit) {
        QualityFinding f;
        f.station = station;
        // A finding on the whole section has no station, and its location keeps the default.
        if (station)
            f.location = Location(*station);
        f.code = code;
        f.level = level;
        f.message = std::move(message);
        f.value = value;
        f.limit = limit;
        out.push_back(std::move(f));
    }

    // A vertical measured with the shallow-water ping (its cell tables carry the ping's row)
    // is not told to switch it on.
    static const char* ShallowHint(int firstRegularRow) {
        return firstRegularRow > 0 ? "A smaller blanking distance"
                                   : "The shallow-water ping or a smaller blanking distance";
    }

    void Vertical(int j, double azimuth, int firstRegularRow) {
        const double x = Location(j);
        const double cells = validCells.Or(j, 0.0);
        // Ice on the bed leaves no water to measure: that, not the cells, is the finding.
        const bool ice = surface.Or(j, 0.0) > 0.5;
        const double effective =
            depth.Or(j, 0.0) - std::max({iceDepth.Or(j, 0.0), slushDepth.Or(j, 0.0), 0.0});
        if (ice && effective <= 0.0) {
            Add(j, "IceToBed", QualityLevel::Alert,
                Format("Vertical at %s: the ice or slush reaches the bed (effective depth %s).",
                       Length(x), Length(effective)),
                effective, 0.0);
        } else if (!meanSpeed[j] || cells < 0.5) {
            Add(j, "NoVelocity", QualityLevel::Alert,
                Format("Vertical at %s has no mean velocity: its discharge counts as 0. %s "
                       "would measure it.",
                       Length(x), ShallowHint(firstRegularRow)),
                cells, 1.0);
        } else if (cells < limits.minValidCells) {
            Add(j, "FewCells", QualityLevel::Warning,
                Format("Vertical at %s has %.0f valid cell(s), fewer than %.0f. %s would "
                       "measure more.",
                       Length(x), cells, limits.minValidCells, ShallowHint(firstRegularRow)),
                cells, limits.minValidCells);
        }
        if (meanSpeed[j] && *meanSpeed[j] < 0.0)
            Add(j, "ReverseFlow", QualityLevel::Warning,
                Format("Vertical at %s flows against the section normal (%.3f %s).", Length(x),
                       *meanSpeed[j] * units.length, units.speedUnit),
                *meanSpeed[j], 0.0);
        if (direction[j] && speed.Or(j, 0.0) > 0.0 &&
            speed.Or(j, 0.0) >= limits.minSpeedForChecksInMPerS) {
            const double a = std::abs(Wrap180(*direction[j] - (azimuth - 90.0)));
            const double angle = a > 90.0 ? 180.0 - a : a;
            if (angle > limits.maxFlowAngleInDegrees)
                Add(j, "FlowAngle", QualityLevel::Warning,
                    Format("Vertical at %s: the flow is %.1f deg off the section normal "
                           "(limit %.1f deg).",
                           Length(x), angle, limits.maxFlowAngleInDegrees),
                    angle, limits.maxFlowAngleInDegrees);
        }
        const double q = discharge.Or(j, 0.0);
        if (q != 0.0) {
            const double share = std::abs(top.Or(j, 0.0) + bottom.Or(j, 0.0)) / std::abs(q) * 100;
            if (share > limits.maxStationExtrapolatedInPercent)
                Add(j, "StationExtrapolated", QualityLevel::Warning,
                    Format("Vertical at %s: %.1f %% of its discharge is extrapolated (limit "
                           "%.0f %%).",
                           Length(x), share, limits.maxStationExtrapolatedInPercent),
                    share, limits.maxStationExtrapolatedInPercent);
        }
        const StationEntry& s = data.Stations()[static_cast<std::size_t>(j)];
        if (const auto spread = HeadingSpread(data, s, leftOut);
            spread && *spread > limits.maxHeadingSpreadInDegrees)
            Add(j, "HeadingSpread", QualityLevel::Warning,
                Format("Vertical at %s: the heading spread %.1f deg during the vertical (limit "
                       "%.1f deg); check the compass and the mounting.",
                       Length(x), *spread, limits.maxHeadingSpreadInDegrees),
                *spread, limits.maxHeadingSpreadInDegrees);
        const int regular = static_cast<int>(std::lround(regularCells.Or(j, 0.0)));
        if (const auto cv = VelocityVariation(data, s, leftOut, regular, firstRegularRow,
                                              limits.minSpeedForChecksInMPerS);
            cv && *cv > limits.maxVelocityVariationInPercent)
            Add(j, "VelocityVariation", QualityLevel::Warning,
                Format("Vertical at %s: the sample velocities vary by %.0f %% (limit %.0f "
                       "%%); a longer vertical would steady the mean.",
                       Length(x), *cv, limits.maxVelocityVariationInPercent),
                *cv, limits.maxVelocityVariationInPercent);
    }

    // Profiles whose bottom depth or cell speeds lie far outside those of the station's other
    // profiles: a record damaged on the line that still passed the instrument's checksum.
    // Profiles left out (no valid values) take no part.
    void ProfileOutliers(int j, int firstRegularRow, int regular) {
        const StationEntry& s = data.Stations()[static_cast<std::size_t>(j)];
        if (s.startProfile == kNoProfile || s.endProfile == kNoProfile)
            return;
        const int first = std::max(0, s.startProfile);
        const int last =
            std::min({s.endProfile, data.ProfileCount() - 1, data.CellTableCount() - 1});
        if (last - first + 1 < 3)
            return;
        const double limit = limits.maxProfileDeviationInSpreads;
        struct Worst {
            Outlier o;
            std::string what;
        };
        std::vector<Worst> worst(static_cast<std::size_t>(last - first + 1));
        const auto keep = [&](const Outlier& o, const std::string& what) {
            if (o.profile < 0 || o.spreads <= limit)
                return;
            Worst& w = worst[static_cast<std::size_t>(o.profile - first)];
            if (o.spreads > w.o.spreads)
                w = {o, what};
        };
        std::vector<int> rows;
        std::vector<double> values;
        const auto gather = [&](const DoubleArray* column, auto valueOf) {
            rows.clear();
            values.clear();
            for (int p = first; p <= last && column != nullptr; ++p) {
                if (!Counted(leftOut, static_cast<std::size_t>(p)))
                    continue;
                const std::optional<double> v = valueOf(column, p);
                if (v && std::isfinite(*v)) {
                    rows.push_back(p);
                    values.push_back(*v);
                }
            }
        };
        const double depthSpread =
            std::max(kMinDepthSpreadInM, kDepthSpreadShare * depth.Or(j, 0.0));
        for (int beam = 0; beam < 4; ++beam) {
            gather(data.Profiles().Column("BtDepth", beam),
                   [](const DoubleArray* c, int p) -> std::optional<double> {
                       const auto r = static_cast<std::size_t>(p);
                       if (r >= c->Count() || !c->IsValid(r))
                           return std::nullopt;
                       return c->Value(r);
                   });
            const Outlier o = FarthestOutlier(rows, values, depthSpread);
            keep(o, Format("bottom depth %s against %s", Length(o.value), Length(o.center)));
        }
        for (int cell = firstRegularRow; cell < firstRegularRow + regular; ++cell) {
            rows.clear();
            values.clear();
            for (int p = first; p <= last; ++p) {
                if (!Counted(leftOut, static_cast<std::size_t>(p)))
                    continue;
                const DoubleArray* speed = data.Cells(p).Column("CorrectedSpeed");
                const auto r = static_cast<std::size_t>(cell);
                if (speed == nullptr || r >= speed->Count() || !speed->IsValid(r) ||
                    !std::isfinite(speed->Value(r)))
                    continue;
                rows.push_back(p);
                values.push_back(speed->Value(r));
            }
            const Outlier o = FarthestOutlier(rows, values, kMinSpeedSpreadInMPerS);
            keep(o, Format("cell %d speed %.3f %s against %.3f %s", cell - firstRegularRow + 1,
                           o.value * units.length, units.speedUnit, o.center * units.length,
                           units.speedUnit));
        }
        for (const Worst& w : worst) {
            if (w.o.profile < 0)
                continue;
            Add(j, "ProfileOutlier", QualityLevel::Warning,
                Format("Vertical at %s: profile %d lies far outside the station's others (%s, "
                       "%.0f spreads; limit %.0f); it may have been damaged on the line.",
                       Length(Location(j)), w.o.profile + 1, w.what, w.o.spreads, limit),
                w.o.spreads, limit);
            out.back().profile = w.o.profile;
        }
    }

    // A profile the reviewer left out stays listed, so that the report shows what the station's
    // means do not count.
    void LeftOutProfiles(int j) {
        const StationEntry& s = data.Stations()[static_cast<std::size_t>(j)];
        if (s.startProfile == kNoProfile || s.endProfile == kNoProfile)
            return;
        for (int p = std::max(0, s.startProfile);
             p <= s.endProfile && p < static_cast<int>(leftOut.size()); ++p) {
            if (Counted(leftOut, static_cast<std::size_t>(p)))
                continue;
            Add(j, "ProfileLeftOut", QualityLevel::Warning,
                Format("Vertical at %s: profile %d is left out of the station's means.",
                       Length(Location(j)), p + 1),
                p + 1.0, 0.0);
            out.back().profile = p;
        }
    }

    void Share(int j, double total) {
        if (total == 0.0 || !discharge[j])
            return;
        const double share = std::abs(*discharge[j]) / std::abs(total) * 100.0;
        const bool alert = share > limits.stationShareAlertInPercent;
        if (!alert && share <= limits.stationShareWarningInPercent)
            return;
        const double limit =
            alert ? limits.stationShareAlertInPercent : limits.stationShareWarningInPercent;
        Add(j, "StationShare", alert ? QualityLevel::Alert : QualityLevel::Warning,
            Format("Station at %s carries %.1f %% of the discharge (limit %.0f %%); more "
                   "verticals would share it.",
                   Length(Location(j)), share, limit),
            share, limit);
    }

    void Neighbours(int n) {
        if (n < 2)
            return;
        const double direction = Location(n - 1) >= Location(0) ? 1.0 : -1.0;
        for (int j = 1; j < n; ++j) {
            const double step = (Location(j) - Location(j - 1)) * direction;
            if (std::abs(step) <= kSameLocationInM)
                Add(j, "SameLocation", QualityLevel::Alert,
                    Format("Station at %s has the location of the station before it.",
                           Length(Location(j))),
                    Location(j), Location(j - 1));
            else if (step < 0.0)
                Add(j, "StationOrder", QualityLevel::Alert,
                    Format("Station at %s is out of order along the section (after %s).",
                           Length(Location(j)), Length(Location(j - 1))),
                    Location(j), Location(j - 1));
        }
        // Depth and panel width between neighbouring verticals.
        int previous = -1;
        for (int j = 0; j < n; ++j) {
            if (Edge(j))
                continue;
            if (previous >= 0) {
                const double a = depth.Or(previous, 0.0), b = depth.Or(j, 0.0);
                const double deeper = std::max(a, b);
                const double change = deeper > 0.0 ? std::abs(a - b) / deeper * 100.0 : 0.0;
                if (change > limits.maxDepthChangeInPercent)
                    Add(j, "DepthChange", QualityLevel::Warning,
                        Format("Vertical at %s: the depth changes by %.0f %% from the "
                               "vertical before it (limit %.0f %%); a vertical between them "
                               "would follow the bed.",
                               Length(Location(j)), change, limits.maxDepthChangeInPercent),
                        change, limits.maxDepthChangeInPercent);
                const double wa = std::abs(end.Or(previous, 0.0) - start.Or(previous, 0.0));
                const double wb = std::abs(end.Or(j, 0.0) - start.Or(j, 0.0));
                const double narrower = std::min(wa, wb);
                if (narrower > 0.0 && std::max(wa, wb) / narrower > limits.maxSpacingRatio)
                    Add(j, "UnevenSpacing", QualityLevel::Warning,
                        Format("Vertical at %s: its panel is %.1f times as wide as the "
                               "neighbouring one (limit %.1f).",
                               Length(Location(j)), std::max(wa, wb) / narrower,
                               limits.maxSpacingRatio),
                        std::max(wa, wb) / narrower, limits.maxSpacingRatio);
            }
            previous = j;
        }
    }

    void Edges(int n) {
        if (!Edge(0))
            Add(0, "EdgeMissing", QualityLevel::Warning,
                Format("The section starts at %s without an edge.", Length(Location(0))), 0.0, 1.0);
        if (n < 2 || !Edge(n - 1))
            Add(n - 1, "EdgeMissing", QualityLevel::Warning,
                Format("The section ends at %s without an edge.", Length(Location(n - 1))), 0.0,
                1.0);
    }

    void Section(int n, int verticals, double total, double rated) {
        const double width = std::abs(Location(n - 1) - Location(0));
        if (width > limits.minWidthForVerticalsInM && verticals < limits.minVerticals)
            Add(std::nullopt, "FewVerticals", QualityLevel::Warning,
                Format("%d verticals across %s; at least %.0f are recommended.", verticals,
                       Length(width), limits.minVerticals),
                verticals, limits.minVerticals);
        if (total != 0.0) {
            double extrapolated = 0.0;
            for (int j = 0; j < n; ++j)
                extrapolated += top.Or(j, 0.0) + bottom.Or(j, 0.0);
            const double share = std::abs(extrapolated) / std::abs(total) * 100.0;
            if (share > limits.maxSectionExtrapolatedInPercent)
                Add(std::nullopt, "SectionExtrapolated", QualityLevel::Warning,
                    Format("%.1f %% of the section's discharge is extrapolated (limit %.0f %%).",
                           share, limits.maxSectionExtrapolatedInPercent),
                    share, limits.maxSectionExtrapolatedInPercent);
        }
        if (rated > 0.0) {
            const CField* field = data.ProfileFields().Find("PercentDischarge");
            const Collection* levels = field != nullptr ? field->Settings().get() : nullptr;
            const double warning = levels ? levels->Read<double>("WarningLevel", 1.0) : 1.0;
            const double alert = levels ? levels->Read<double>("AlertLevel", 10.0) : 10.0;
            const double off = std::abs(total - rated) / rated * 100.0;
            if (off > warning)
                Add(std::nullopt, "RatedDischarge",
                    off > alert ? QualityLevel::Alert : QualityLevel::Warning,
                    Format("The measured discharge %s is %.1f %% off the rated %s (limit %.1f %%).",
                           Discharge(total), off, Discharge(rated), off > alert ? alert : warning),
                    off, off > alert ? alert : warning);
        }
    }

    // The extrapolation settings against the best allowed combination on the measured profiles.
    void ExtrapolationFit(const ExtrapolationSettings& settings) {
        QualityReview::Fit fresh;
        QualityReview::Fit& r = fit != nullptr ? *fit : fresh;
        CompositeProfiles profiles = BuildCompositeProfiles(data);
        std::vector<std::uint64_t> inputs;
        {
            InputKey key(inputs);
            key.Composite(profiles.openWater);
            key.Composite(profiles.underIce);
            key.Whole(profiles.maxCells);
        }
        if (!r.reviewed || !(r.current == settings) || r.inputs != inputs) {
            const ExtrapolationReview review = ReviewExtrapolation(std::move(profiles), settings);
            r.inputs = std::move(inputs);
            r.reviewed = true;
            r.canSuggest = review.canSuggest;
            r.currentResidual = review.currentResidual;
            r.suggestedResidual = review.suggestedResidual;
            r.current = review.current;
            r.suggested = review.suggested;
        }
        if (!r.canSuggest || !r.currentResidual)
            return;
        const double current = *r.currentResidual * 100.0;
        const double best = r.suggestedResidual * 100.0;
        const double limit = limits.maxExtrapolationMisfitInPercent;
        if (current - best > limit)
            Add(std::nullopt, "ExtrapolationFit", QualityLevel::Warning,
                Format("The profile extrapolation (%s) fits the verticals' measured profiles "
                       "with a residual of %.1f %% of their mean speed, %.1f %% more than %s "
                       "would (limit %.1f %%).",
                       DescribeExtrapolation(r.current), current, current - best,
                       DescribeExtrapolation(r.suggested), limit),
                current - best, limit);
    }

    // Everything Vertical, ProfileOutliers and LeftOutProfiles read of vertical j but what
    // they share with every other vertical (QualityReview::Shared).
    void VerticalInputs(int j, int firstRegularRow, InputKey& key) const {
        key.Whole(firstRegularRow);
        const StationEntry& s = data.Stations()[static_cast<std::size_t>(j)];
        key.Whole(s.startProfile);
        key.Whole(s.endProfile);
        key.Number(s.location);
        for (const StationValues* v :
             {&location, &isEdge, &depth, &validCells, &regularCells, &meanSpeed, &direction,
              &speed, &discharge, &top, &bottom, &surface, &iceDepth, &slushDepth})
            key.Maybe((*v)[j]);
        if (s.startProfile == kNoProfile || s.endProfile == kNoProfile)
            return;
        const int first = std::max(0, s.startProfile);
        const int end = s.endProfile;
        key.Whole(std::min(end, data.ProfileCount() - 1));
        const int lastCells = std::min(end, data.CellTableCount() - 1);
        key.Whole(lastCells);
        const int lastMark = std::min(end, static_cast<int>(leftOut.size()) - 1);
        key.Whole(lastMark);
        for (int p = first; p <= lastMark; ++p)
            key.Whole(leftOut[static_cast<std::size_t>(p)] ? 1 : 0);
        key.Rows(data.Profiles().Column("Heading"), first, end);
        for (int beam = 0; beam < 4; ++beam)
            key.Rows(data.Profiles().Column("BtDepth", beam), first, end);
        // Looked up by name only where the column is not where the first table has it, as
        // VelocityVariation does.
        const CColumnTable* firstTable = first <= lastCells ? &data.Cells(first) : nullptr;
        const int at = firstTable != nullptr ? firstTable->Find("CorrectedSpeed") : -1;
        const CField* field = at >= 0 ? firstTable->Entry(at).field : nullptr;
        for (int p = first; p <= lastCells; ++p) {
            const CColumnTable& table = data.Cells(p);
            key.Rows(at >= 0 && at < table.ColumnCount() && table.Entry(at).field == field &&
                             table.Entry(at).column == 0
                         ? &table.Entry(at).data
                         : table.Column("CorrectedSpeed"),
                     0, std::numeric_limits<int>::max());
        }
    }

    void CheckVertical(int j, double azimuth, int firstRegularRow) {
        const auto regular = [&] { return static_cast<int>(std::lround(regularCells.Or(j, 0.0))); };
        if (verticals == nullptr) {
            Vertical(j, azimuth, firstRegularRow);
            ProfileOutliers(j, firstRegularRow, regular());
            LeftOutProfiles(j);
            return;
        }
        QualityReview::Vertical& kept = (*verticals)[static_cast<std::size_t>(j)];
        if (kept.checked) {
            InputKey same(kept.inputs, InputKey::Mode::Compare);
            VerticalInputs(j, firstRegularRow, same);
            if (same.Matches()) {
                out.insert(out.end(), kept.findings.begin(), kept.findings.end());
                return;
            }
        }
        InputKey now(kept.inputs);
        VerticalInputs(j, firstRegularRow, now);
        const std::size_t before = out.size();
        Vertical(j, azimuth, firstRegularRow);
        ProfileOutliers(j, firstRegularRow, regular());
        LeftOutProfiles(j);
        kept.findings.assign(out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
        kept.checked = true;
    }

    void Run() {
        const int n = Count();
        if (n == 0)
            return;
        const ProcessingParams p = ReadProcessingParams(data);
        double total = 0.0;
        int verticalCount = 0;
        for (int j = 0; j < n; ++j) {
            total += discharge.Or(j, 0.0);
            verticalCount += Edge(j) ? 0 : 1;
        }
        if (verticals != nullptr && verticals->size() != static_cast<std::size_t>(n))
            verticals->resize(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) {
            if (!Edge(j)) {
                // Each station's cells are laid out by the setup it was measured with.
                const int firstRegularRow =
                    StationProcessingParams(p, data, j).ShallowWaterRow() ? 1 : 0;
                CheckVertical(j, p.transectAzimuth, firstRegularRow);
            }
            Share(j, total);
        }
        Neighbours(n);
        Edges(n);
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return a.station.value_or(1 << 30) < b.station.value_or(1 << 30);
        });
        Section(n, verticalCount, total, p.ratedDischarge);
        if (reviewFit)
            ExtrapolationFit(p.extrapolation);
    }
};

}  // namespace

FindingUnits FindingUnits::English() {
    return {kFeetPerMetre, "ft", "ft/s", kFeetPerMetre * kFeetPerMetre * kFeetPerMetre, "cfs"};
}

FindingUnits FindingUnits::ForSystem(int unitSystem) {
    return IsMetricUnitSystem(unitSystem) ? Metric() : English();
}

const char* QualityLevelName(QualityLevel level) {
    return level == QualityLevel::Alert ? "alert" : "warning";
}

std::vector<QualityFinding> CheckQuality(const COrvProcessedData& data, const QualityLimits& limits,
                                         const FindingUnits& units) {
    Checker c{data, limits, units, {}};
    c.Run();
    return std::move(c.out);
}

std::vector<QualityFinding> QualityReview::Run(const COrvProcessedData& data,
                                               const QualityLimits& limits,
                                               const FindingUnits& units, bool fit) {
    const ProcessingParams p = ReadProcessingParams(data);
    Shared shared{limits,          units.length,        units.discharge,  units.lengthUnit,
                  units.speedUnit, units.dischargeUnit, p.transectAzimuth};
    if (!shared_ || !(*shared_ == shared)) {
        verticals_.clear();
        shared_ = std::move(shared);
    }
    Checker c{data, limits, units, {}};
    c.verticals = &verticals_;
    c.fit = &fit_;
    c.reviewFit = fit;
    c.Run();
    return std::move(c.out);
}

std::vector<QualityFinding> QualityReview::Check(const COrvProcessedData& data,
                                                 const QualityLimits& limits,
                                                 const FindingUnits& units) {
    return Run(data, limits, units, true);
}

std::vector<QualityFinding> QualityReview::CheckStations(const COrvProcessedData& data,
                                                         const QualityLimits& limits,
                                                         const FindingUnits& units) {
    return Run(data, limits, units, false);
}

std::vector<QualityFinding> CheckQuality(const COrvProcessedData& data,
                                         const Collection& programSettings,
                                         const FindingUnits& units) {
    return CheckQuality(data, ReadQualityLimits(programSettings), units);
}

bool HasAlert(const std::vector<QualityFinding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const QualityFinding& f) { return f.level == QualityLevel::Alert; });
}

}  // namespace tarvik
