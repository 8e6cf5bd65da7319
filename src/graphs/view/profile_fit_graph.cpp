#include "graphs/view/profile_fit_graph.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "graphs/model/plot_geometry.h"
#include "graphs/view/focus_frame.h"
#include "graphs/view/plot_painter.h"

namespace tarvik::graphs {

ProfileFitGraph::ProfileFitGraph(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 220);
    // Tab reaches it, and the help beside the dialog tells how to read it.
    setFocusPolicy(Qt::StrongFocus);
}

void ProfileFitGraph::Render(QPainter& p, QSize size) const {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QFont font = GraphFont();
    const QFontMetrics fm(font);
    int widest = 0;
    const AxisState& height = model_.HeightAxis();
    for (double v : TickValues(height.start, height.end, height.step))
        widest = std::max(
            widest, fm.horizontalAdvance(QString::fromStdString(AxisLabel(v, height.decimals))));
    Margins m;
    m.right = 12;
    m.bottom = 2 * fm.height() + 8;
    m = FitAxes(m, VerticalAxisWidth(true, height.tickLength, widest, fm.height()), 0);
    const GraphLayout g = LayoutGraph(size.width(), size.height(), m);
    // The plot state records its legend boxes while drawing: draw from a copy.
    PlotState plot = model_.Plot();
    CTimeSeries series(plot);
    series.SetLegendFont(font);
    series.Draw(p, g.plot.x, g.plot.y, g.plot.w, g.plot.h);
    CXAxis(model_.SpeedAxis())
        .Draw(p, g.bottomAxis.x, g.bottomAxis.y, g.bottomAxis.w, g.bottomAxis.h);
    CYAxis left(height, true);
    left.SetFont(font);
    left.Draw(p, g.leftAxis.x, g.leftAxis.y, g.leftAxis.w, g.leftAxis.h);
}

void ProfileFitGraph::Redraw() {
    const QSize size = this->size();
    if (size.isEmpty())
        return;
    if (buffer_.size() != size)
        buffer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&buffer_);
    Render(p, size);
    update();
}

void ProfileFitGraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, buffer_);
    DrawFocusFrame(p, *this);
}

void ProfileFitGraph::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void ProfileFitGraph::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void ProfileFitGraph::resizeEvent(QResizeEvent*) {
    Redraw();
}

}  // namespace tarvik::graphs
