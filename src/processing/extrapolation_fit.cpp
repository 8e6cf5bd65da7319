#include "processing/extrapolation_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "components/text_format.h"
#include "processing/document_processing.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();
// A simpler combination is preferred where it fits within the noise of the best: within 0.5 %
// of the mean speed, or a quarter of the best residual where the profiles are noisier.
double SimplerWithin(double best) {
    return std::max(0.005, 0.25 * best);
}
constexpr double kExponentStep = 0.1;
constexpr double kExponentTolerance = 2e-4;

bool InZone(ProfileLayer layer, double z) {
    return layer == ProfileLayer::Bottom ? z < kBottomZoneTop : z > kTopZoneBottom;
}

int BinOf(double z) {
    return std::clamp(static_cast<int>(z * kNormalizedBins), 0, kNormalizedBins - 1);
}

// The cells of a vertical a layer's law is judged on: those in the layer's zone, held out of
// the measured profile the law is scaled on. A vertical needs this many measured cells left
// to extrapolate from.
constexpr std::size_t kMinCellsLeft = 2;
constexpr int kMinCellsInResidualBin = 3;

struct Split {
    std::size_t zoneBegin = 0, zoneEnd = 0;  // the held-out cells
    std::size_t restBegin = 0, restEnd = 0;  // the profile left
    bool ok = false;
};

// The cells run from the top of the measured layer down: the top zone is a run at the start,
// the bottom zone one at the end.
Split SplitVertical(const NormalizedVertical& v, ProfileLayer layer) {
    Split s;
    const std::size_t n = v.z.size();
    std::size_t k = 0;
    if (layer == ProfileLayer::Top) {
        while (k < n && InZone(layer, v.z[k]))
            ++k;
        s = {0, k, k, n, false};
    } else {
        while (k < n && InZone(layer, v.z[n - 1 - k]))
            ++k;
        s = {n - k, n, 0, n - k, false};
    }
    s.ok = k > 0 && s.restEnd - s.restBegin >= kMinCellsLeft;
    return s;
}

// The law's reference cells within [begin, end): all of them for the entire profile, else the
// first (top) or last (bottom) NumCells of them, at most all.
std::pair<std::size_t, std::size_t> ReferenceCells(ProfileLayer layer, const LayerFit& law,
                                                   std::size_t begin, std::size_t end) {
    if (law.entireProfile == 0)
        return {begin, end};
    const std::size_t k =
        std::min(end - begin, static_cast<std::size_t>(std::max(law.numCells, 0)));
    return layer == ProfileLayer::Top ? std::pair{begin, begin + k} : std::pair{end - k, end};
}

// The law's scale on a vertical as the processing sets it: its mean over the reference cells
// equals their measured mean; the power law's shape there is that from the bed. `shape(i)` is
// the power law's value at cell i.
template <typename Shape>
std::optional<double> Coefficient(const NormalizedVertical& v, const LayerFit& law,
                                  std::pair<std::size_t, std::size_t> cells, Shape shape) {
    double measured = 0.0, shapes = 0.0;
    for (std::size_t i = cells.first; i < cells.second; ++i) {
        measured += v.u[i];
        shapes += law.fitType == 0 ? 1.0 : shape(i);
    }
    if (!(shapes > 0.0))
        return std::nullopt;
    return measured / shapes;
}

// The distance a law runs from, normalized: from the ice underside in the top layer under ice,
// else from the bed.
bool FromTheIce(bool underIce, ProfileLayer layer) {
    return layer == ProfileLayer::Top && underIce;
}

double LawValue(bool underIce, ProfileLayer layer, const LayerFit& law, double a, double z) {
    if (law.fitType == 0)
        return a;
    return a * std::pow(FromTheIce(underIce, layer) ? 1.0 - z : z, law.exponent);
}

double Median(std::vector<double>& values) {
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid),
                     values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1)
        return upper;
    return (*std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid)) +
            upper) /
           2.0;
}

struct Score {
    double sse = 0.0;
    int bins = 0;
    bool ok = true;
    Score& operator+=(const Score& o) {
        sse += o.sse;
        bins += o.bins;
        ok = ok && o.ok;
        return *this;
    }
    double Residual() const { return ok && bins > 0 ? std::sqrt(sse / bins) : kInfinite; }
};

// Scores laws on the profiles. Every law is tried at many exponents over the same cells: their
// logarithms are taken once, and the bins' lists of differences are kept between calls.
class Scorer {
  public:
    explicit Scorer(const CompositeProfiles& ps) {
        for (const CompositeProfile* p : {&ps.openWater, &ps.underIce}) {
            Profile& prepared = p->underIce ? ice_ : open_;
            prepared.underIce = p->underIce;
            for (const NormalizedVertical& v : p->verticals) {
                Vertical c{&v,
                           {},
                           {},
                           SplitVertical(v, ProfileLayer::Top),
                           SplitVertical(v, ProfileLayer::Bottom)};
                for (double z : v.z) {
                    c.logZ.push_back(std::log(z));
                    c.logFromTop.push_back(std::log(1.0 - z));
                }
                prepared.verticals.push_back(std::move(c));
            }
        }
    }

    Score Layers(const std::vector<ProfileLayer>& layers, const LayerFit& law) {
        Score s;
        for (ProfileLayer layer : layers) {
            s += Layer(open_, layer, law);
            s += Layer(ice_, layer, law);
        }
        return s;
    }

  private:
    struct Vertical {
        const NormalizedVertical* v;
        std::vector<double> logZ;
        std::vector<double> logFromTop;
        Split top;
        Split bottom;
    };
    struct Profile {
        bool underIce = false;
        std::vector<Vertical> verticals;
    };

    // Each vertical's zone cells against the law scaled on the rest of its profile; the
    // medians of those differences per height bin.
    Score Layer(const Profile& p, ProfileLayer layer, const LayerFit& law) {
        for (std::vector<double>& d : differences_)
            d.clear();
        const bool fromIce = FromTheIce(p.underIce, layer);
        for (const Vertical& c : p.verticals) {
            const Split& s = layer == ProfileLayer::Top ? c.top : c.bottom;
            if (!s.ok)
                continue;
            const NormalizedVertical& v = *c.v;
            const auto a =
                Coefficient(v, law, ReferenceCells(layer, law, s.restBegin, s.restEnd),
                            [&](std::size_t i) { return std::exp(law.exponent * c.logZ[i]); });
            if (!a)
                return {0.0, 0, false};
            for (std::size_t i = s.zoneBegin; i < s.zoneEnd; ++i) {
                const double h = fromIce ? c.logFromTop[i] : c.logZ[i];
                const double value = law.fitType == 0 ? *a : *a * std::exp(law.exponent * h);
                differences_[static_cast<std::size_t>(BinOf(v.z[i]))].push_back(v.u[i] - value);
            }
        }
        Score score;
        for (std::vector<double>& d : differences_) {
            if (static_cast<int>(d.size()) < kMinCellsInResidualBin)
                continue;
            const double m = Median(d);
            score.sse += m * m;
            ++score.bins;
        }
        return score;
    }

    Profile open_;
    Profile ice_;
    std::array<std::vector<double>, kNormalizedBins> differences_;
};

double Sse(Scorer& scorer, const std::vector<ProfileLayer>& layers, LayerFit law, double exponent) {
    law.exponent = exponent;
    const Score s = scorer.Layers(layers, law);
    return s.ok ? s.sse : kInfinite;
}

// The exponent in 0..1 with the least sum of squares: the best of a coarse grid, refined by
// golden-section search around it, rounded to 3 decimals.
double BestExponent(Scorer& ps, const std::vector<ProfileLayer>& layers, const LayerFit& law) {
    double best = 0.0;
    double bestSse = kInfinite;
    for (int i = 0; i * kExponentStep <= 1.0 + 1e-12; ++i) {
        const double e = i * kExponentStep;
        const double sse = Sse(ps, layers, law, e);
        if (sse < bestSse) {
            bestSse = sse;
            best = e;
        }
    }
    double lo = std::max(0.0, best - kExponentStep);
    double hi = std::min(1.0, best + kExponentStep);
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = hi - ratio * (hi - lo);
    double d = lo + ratio * (hi - lo);
    double fc = Sse(ps, layers, law, c);
    double fd = Sse(ps, layers, law, d);
    while (hi - lo > kExponentTolerance) {
        if (fc < fd) {
            hi = d;
            d = c;
            fd = fc;
            c = hi - ratio * (hi - lo);
            fc = Sse(ps, layers, law, c);
        } else {
            lo = c;
            c = d;
            fc = fd;
            d = lo + ratio * (hi - lo);
            fd = Sse(ps, layers, law, d);
        }
    }
    const double refined = (lo + hi) / 2.0;
    const double e = Sse(ps, layers, law, refined) < bestSse ? refined : best;
    return std::round(e * 1000.0) / 1000.0;
}

struct Choice {
    LayerFit law;
    Score score;
};

// The candidates in order of preference: over the entire profile before a cell range, fewer
// cells before more, a power law before a constant.
std::vector<LayerFit> Candidates(int maxCells) {
    std::vector<LayerFit> out = {{1, 1.0 / 6.0, 0, 1}, {0, 1.0 / 6.0, 0, 1}};
    for (int k = 1; k <= maxCells; ++k) {
        out.push_back({1, 1.0 / 6.0, 1, k});
        out.push_back({0, 1.0 / 6.0, 1, k});
    }
    return out;
}

Choice BestLaw(Scorer& ps, const std::vector<ProfileLayer>& layers, int maxCells) {
    std::vector<Choice> choices;
    for (LayerFit law : Candidates(maxCells)) {
        if (law.fitType == 1)
            law.exponent = BestExponent(ps, layers, law);
        choices.push_back({law, ps.Layers(layers, law)});
    }
    double least = kInfinite;
    for (const Choice& c : choices)
        least = std::min(least, c.score.Residual());
    for (const Choice& c : choices)
        if (c.score.Residual() <= least + SimplerWithin(least))
            return c;
    return choices.front();
}

// The bins of a layer's zone with enough held-out cells to judge a law.
int ZoneBins(const CompositeProfiles& ps, ProfileLayer layer) {
    int n = 0;
    for (const CompositeProfile* p : {&ps.openWater, &ps.underIce}) {
        std::array<int, kNormalizedBins> cells{};
        for (const NormalizedVertical& v : p->verticals) {
            const Split s = SplitVertical(v, layer);
            if (s.ok)
                for (std::size_t i = s.zoneBegin; i < s.zoneEnd; ++i)
                    ++cells[static_cast<std::size_t>(BinOf(v.z[i]))];
        }
        for (int c : cells)
            n += c >= kMinCellsInResidualBin ? 1 : 0;
    }
    return n;
}

int LongestVertical(const CompositeProfiles& ps) {
    std::size_t n = 0;
    for (const CompositeProfile* p : {&ps.openWater, &ps.underIce})
        for (const NormalizedVertical& v : p->verticals)
            n = std::max(n, v.z.size());
    return static_cast<int>(n);
}

void SetTop(ExtrapolationSettings& s, const LayerFit& law) {
    s.topFitType = static_cast<std::uint8_t>(law.fitType);
    s.topEntireProfile = static_cast<std::uint8_t>(law.entireProfile);
    if (law.fitType == 1)
        s.topExponent = law.exponent;
    if (law.entireProfile == 1)
        s.numTopCells = static_cast<std::uint8_t>(law.numCells);
}

void SetBottom(ExtrapolationSettings& s, const LayerFit& law) {
    s.bottomFitType = static_cast<std::uint8_t>(law.fitType);
    s.bottEntireProfile = static_cast<std::uint8_t>(law.entireProfile);
    if (law.fitType == 1)
        s.bottomExponent = law.exponent;
    if (law.entireProfile == 1)
        s.numBottomCells = static_cast<std::uint8_t>(law.numCells);
}

}  // namespace

std::optional<double> FitResidual(const CompositeProfiles& profiles,
                                  const ExtrapolationSettings& settings) {
    Scorer scorer(profiles);
    Score s = scorer.Layers({ProfileLayer::Top}, TopFit(settings));
    s += scorer.Layers({ProfileLayer::Bottom}, BottomFit(settings));
    const double r = s.Residual();
    if (!std::isfinite(r))
        return std::nullopt;
    return r;
}

ExtrapolationReview ReviewExtrapolation(CompositeProfiles profiles,
                                        const ExtrapolationSettings& current) {
    ExtrapolationReview r;
    r.profiles = std::move(profiles);
    r.current = current;
    r.suggested = current;
    r.currentResidual = FitResidual(r.profiles, current);
    const CompositeProfiles& ps = r.profiles;
    const int bottomBins = ZoneBins(ps, ProfileLayer::Bottom);
    const int topBins = ZoneBins(ps, ProfileLayer::Top);
    if (bottomBins < kMinZoneBins || topBins < kMinZoneBins) {
        r.reason = Format(
            "Too few measured cells to suggest an extrapolation: %d cells of %d verticals fill "
            "%d height bins near the bed and %d near the surface; at least %d of each are "
            "needed.",
            ps.openWater.Cells() + ps.underIce.Cells(),
            static_cast<int>(ps.openWater.verticals.size() + ps.underIce.verticals.size()),
            bottomBins, topBins, kMinZoneBins);
        return r;
    }
    int maxCells = std::min(kMaxReferenceCells, LongestVertical(ps));
    if (ps.maxCells > 0)
        maxCells = std::min(maxCells, ps.maxCells);

    Scorer scorer(ps);
    const Choice top = BestLaw(scorer, {ProfileLayer::Top}, maxCells);
    const Choice bottom = BestLaw(scorer, {ProfileLayer::Bottom}, maxCells);
    const Choice same = BestLaw(scorer, {ProfileLayer::Top, ProfileLayer::Bottom}, maxCells);
    Score independent = top.score;
    independent += bottom.score;
    if (!std::isfinite(same.score.Residual()) && !std::isfinite(independent.Residual())) {
        r.reason = "No allowed extrapolation law has reference cells in these profiles.";
        return r;
    }
    ExtrapolationSettings s = current;
    if (same.score.Residual() <= independent.Residual() + SimplerWithin(independent.Residual())) {
        s.sameTopBottom = 0;
        SetTop(s, same.law);
    } else {
        s.sameTopBottom = 1;
        SetTop(s, top.law);
        SetBottom(s, bottom.law);
    }
    r.suggested = s;
    r.suggestedResidual = FitResidual(ps, s).value_or(0.0);
    r.canSuggest = true;
    return r;
}

ExtrapolationReview ReviewExtrapolation(const COrvProcessedData& data) {
    return ReviewExtrapolation(BuildCompositeProfiles(data),
                               ReadProcessingParams(data).extrapolation);
}

std::vector<std::pair<double, double>> LayerLawCurve(const CompositeProfile& profile,
                                                     ProfileLayer layer, const LayerFit& law,
                                                     int points) {
    std::vector<std::pair<double, double>> out;
    if (points < 2)
        return out;
    // Scaled as it is judged: to what the law, scaled on the rest of each vertical, gives for
    // the held-out cells of the zone (the median of each bin), so that the curve's distance
    // from the medians is the residual; without held-out cells, by the verticals' own scales.
    std::array<std::vector<double>, kNormalizedBins> predicted;
    std::array<double, kNormalizedBins> heights{};
    for (const NormalizedVertical& v : profile.verticals) {
        const Split s = SplitVertical(v, layer);
        if (!s.ok)
            continue;
        const auto a = Coefficient(v, law, ReferenceCells(layer, law, s.restBegin, s.restEnd),
                                   [&](std::size_t i) { return std::pow(v.z[i], law.exponent); });
        if (!a)
            continue;
        for (std::size_t i = s.zoneBegin; i < s.zoneEnd; ++i) {
            const auto b = static_cast<std::size_t>(BinOf(v.z[i]));
            predicted[b].push_back(LawValue(profile.underIce, layer, law, *a, v.z[i]));
            heights[b] += v.z[i];
        }
    }
    double fitted = 0.0, shape = 0.0;
    for (std::size_t b = 0; b < predicted.size(); ++b) {
        if (static_cast<int>(predicted[b].size()) < kMinCellsInResidualBin)
            continue;
        const double z = heights[b] / static_cast<double>(predicted[b].size());
        const double f = LawValue(profile.underIce, layer, law, 1.0, z);
        fitted += Median(predicted[b]) * f;
        shape += f * f;
    }
    double a = 0.0;
    if (shape > 0.0) {
        a = fitted / shape;
    } else {
        std::vector<double> scales;
        for (const NormalizedVertical& v : profile.verticals)
            if (const auto c =
                    Coefficient(v, law, ReferenceCells(layer, law, 0, v.z.size()),
                                [&](std::size_t i) { return std::pow(v.z[i], law.exponent); }))
                scales.push_back(*c);
        if (scales.empty())
            return out;
        a = Median(scales);
    }
    const double from = layer == ProfileLayer::Bottom ? 0.0 : kTopZoneBottom;
    const double to = layer == ProfileLayer::Bottom ? kBottomZoneTop : 1.0;
    out.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const double z = from + (to - from) * i / (points - 1);
        out.emplace_back(z, LawValue(profile.underIce, layer, law, a, z));
    }
    return out;
}

std::string DescribeLayerLaw(const LayerFit& law, ProfileLayer layer) {
    const std::string kind =
        law.fitType == 0 ? std::string("constant") : Format("power fit %.3f", law.exponent);
    if (law.entireProfile == 0)
        return kind + " over the entire profile";
    return Format("%s from the %s %d cell%s", kind, layer == ProfileLayer::Top ? "first" : "last",
                  law.numCells, law.numCells == 1 ? "" : "s");
}

std::string DescribeExtrapolation(const ExtrapolationSettings& settings) {
    const std::string top = "top " + DescribeLayerLaw(TopFit(settings), ProfileLayer::Top);
    if (settings.sameTopBottom == 0)
        return top + ", bottom the same";
    return top + ", bottom " + DescribeLayerLaw(BottomFit(settings), ProfileLayer::Bottom);
}

std::vector<std::pair<std::string, std::string>> FitSettingTexts(const ExtrapolationSettings& s) {
    const auto number = [](double v) { return Format("%.15g", v); };
    const auto whole = [](int v) { return Format("%d", v); };
    std::vector<std::pair<std::string, std::string>> out = {
        {"SameTopBottom", whole(s.sameTopBottom)}, {"TopFitType", whole(s.topFitType)},
        {"TopExponent", number(s.topExponent)},    {"TopEntireProfile", whole(s.topEntireProfile)},
        {"NumTopCells", whole(s.numTopCells)},
    };
    if (s.sameTopBottom != 0) {
        out.insert(out.end(), {{"BottomFitType", whole(s.bottomFitType)},
                               {"BottomExponent", number(s.bottomExponent)},
                               {"BottEntireProfile", whole(s.bottEntireProfile)},
                               {"NumBottomCells", whole(s.numBottomCells)}});
    }
    return out;
}

}  // namespace tarvik
