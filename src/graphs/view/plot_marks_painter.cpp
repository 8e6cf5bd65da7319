#include "graphs/view/plot_marks_painter.h"

#include <QPainter>

#include "graphs/model/plot_marks.h"

namespace tarvik::graphs {

void DrawPlotMarks(QPainter& p, const PlotState& plot, const PlotScales& scales) {
    if (plot.marks.empty())
        return;
    const QColor colour = QColor::fromRgba(plot.markColor);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const PlotMark& mark : plot.marks) {
        const std::optional<int> x = MarkX(plot, scales, mark);
        if (!x)
            continue;
        const QRect band(*x - kMarkHalfWidth, scales.y0, 2 * kMarkHalfWidth + 1, scales.h);
        p.fillRect(band, QBrush(colour, Qt::BDiagPattern));
        p.setPen(QPen(colour, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(band.adjusted(0, 0, -1, -1));
    }
    p.restore();
}

}  // namespace tarvik::graphs
