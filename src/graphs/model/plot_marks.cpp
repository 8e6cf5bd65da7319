#include "graphs/model/plot_marks.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace tarvik::graphs {

std::vector<PlotMark> MarksOfFindings(const std::vector<QualityFinding>& findings) {
    std::map<int, std::vector<const QualityFinding*>> byStation;
    for (const QualityFinding& f : findings)
        if (f.station && *f.station >= 0)
            byStation[*f.station].push_back(&f);
    std::vector<PlotMark> marks;
    for (auto& [station, list] : byStation) {
        std::stable_partition(list.begin(), list.end(), [](const QualityFinding* f) {
            return f->level == QualityLevel::Alert;
        });
        if (list.front()->level != QualityLevel::Alert)
            continue;
        PlotMark m;
        m.row = station;
        for (const QualityFinding* f : list) {
            if (!m.tip.empty())
                m.tip += '\n';
            m.tip +=
                std::string(f->level == QualityLevel::Alert ? "Alert: " : "Warning: ") + f->message;
        }
        marks.push_back(std::move(m));
    }
    return marks;
}

std::optional<int> MarkX(const PlotState& plot, const PlotScales& scales, const PlotMark& mark) {
    const auto row = static_cast<std::size_t>(mark.row);
    for (const std::vector<GraphSeries>* list : {&plot.left, &plot.right})
        for (const GraphSeries& s : *list) {
            if (s.x == nullptr || mark.row < 0 || row >= s.x->Count() || !s.x->IsValid(row))
                continue;
            return scales.X(s.xUnit(s.x->Value(row)));
        }
    return std::nullopt;
}

int MarkAt(const PlotState& plot, RectI plotRect, int x, int y) {
    if (!plotRect.Contains(x, y))
        return -1;
    const PlotScales scales = MakeScales(plot, plotRect);
    for (std::size_t i = 0; i < plot.marks.size(); ++i) {
        const std::optional<int> px = MarkX(plot, scales, plot.marks[i]);
        if (px && std::abs(x - *px) <= kMarkHalfWidth)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace tarvik::graphs
