#include "graphs/model/profile_fit_plot.h"

#include <algorithm>
#include <cmath>

#include "fields/column_range.h"

namespace tarvik::graphs {

namespace {

GraphSeries Series(std::string name, Argb color) {
    GraphSeries s;
    s.name = std::move(name);
    s.color = color;
    return s;
}

}  // namespace

ProfileFitPlot::ProfileFitPlot() {
    plot_.legendPosition = 0;  // the dialog names the colours beside the plot
    plot_.leftBottom = 0.0;
    plot_.leftTop = 1.0;
    plot_.leftStep = 0.2;
    plot_.rightBottom = 0.0;
    plot_.rightTop = 1.0;
    plot_.rightStep = 0.2;
    height_ = {0.0, 1.0, 0.2, 1, 3, kOpaqueBlack, kOpaqueBlack, "Normalized height"};
    speed_ = {0.0, 1.5, 0.5, 1, 3, kOpaqueBlack, kOpaqueBlack, "Normalized speed"};
}

const DoubleArray* ProfileFitPlot::Array(std::vector<double> values) {
    DoubleArray& a = arrays_.emplace_back(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (std::isfinite(values[i]))
            a.Set(i, values[i]);
    return &a;
}

void ProfileFitPlot::AddProfile(const CompositeProfile& p, Argb color) {
    std::vector<double> z, median, lower, upper;
    for (const ProfileBin& b : p.bins) {
        const double missing = std::nan("");
        z.push_back(b.valid ? b.z : missing);
        median.push_back(b.valid ? b.median : missing);
        lower.push_back(b.valid ? b.lower : missing);
        upper.push_back(b.valid ? b.upper : missing);
    }
    const DoubleArray* y = Array(z);
    const std::string name = p.underIce ? "Under ice" : "Open water";
    GraphSeries m = Series(name + ": median", color);
    m.count = kNormalizedBins;
    m.x = Array(median);
    m.y = y;
    m.drawDots = true;
    m.drawLine = false;
    m.penWidth = 2.0F;
    plot_.left.push_back(m);
    for (const auto& [quartile, values] :
         {std::pair{": first quartile", &lower}, std::pair{": third quartile", &upper}}) {
        GraphSeries q = Series(name + quartile, color);
        q.count = kNormalizedBins;
        q.x = Array(*values);
        q.y = y;
        q.dashStyle = 2;  // dotted
        plot_.left.push_back(q);
    }
}

void ProfileFitPlot::AddLaws(const CompositeProfile& p, const ExtrapolationSettings& s, Argb color,
                             int dash, const char* name) {
    for (const auto& [layer, law] :
         {std::pair{ProfileLayer::Top, TopFit(s)}, std::pair{ProfileLayer::Bottom, BottomFit(s)}}) {
        const auto curve = LayerLawCurve(p, layer, law, kLawCurvePoints);
        if (curve.empty())
            continue;
        std::vector<double> x, y;
        for (const auto& [z, u] : curve) {
            y.push_back(z);
            x.push_back(u);
        }
        GraphSeries c =
            Series(std::string(name) + (layer == ProfileLayer::Top ? ": top" : ": bottom") +
                       (p.underIce ? " under ice" : ""),
                   color);
        c.count = static_cast<int>(curve.size());
        c.x = Array(x);
        c.y = Array(y);
        c.penWidth = 2.0F;
        c.dashStyle = dash;
        plot_.left.push_back(c);
    }
}

void ProfileFitPlot::Build(const ExtrapolationReview& review,
                           const std::optional<ExtrapolationSettings>& edited) {
    plot_.left.clear();
    arrays_.clear();
    for (const CompositeProfile* p : {&review.profiles.openWater, &review.profiles.underIce}) {
        if (p->ValidBins() == 0)
            continue;
        AddProfile(*p, p->underIce ? kUnderIceColor : kOpenWaterColor);
        if (review.canSuggest)
            AddLaws(*p, review.suggested, kBestLawColor, 1, "Best fit");
        if (edited)
            AddLaws(*p, *edited, kEditedLawColor, 0, "These settings");
    }
    // The speed axis spans every value shown, in steps of the axis rule.
    double lo = 0.6, hi = 1.4;
    for (const GraphSeries& s : plot_.left)
        for (int i = 0; i < s.count; ++i)
            if (s.x->IsValid(static_cast<std::size_t>(i))) {
                const double v = s.x->Value(static_cast<std::size_t>(i));
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    lo = std::max(lo, -1.0);
    hi = std::min(hi, 3.0);
    const double step = NiceStep(hi - lo);
    speed_.step = step;
    speed_.start = std::floor(lo / step) * step;
    speed_.end = std::ceil(hi / step) * step;
    speed_.decimals = step < 0.1 ? 2 : 1;
    plot_.xStart = speed_.start;
    plot_.xEnd = speed_.end;
    plot_.xStep = step;
}

}  // namespace tarvik::graphs
