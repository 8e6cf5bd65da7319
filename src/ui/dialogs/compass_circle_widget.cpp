#include "ui/dialogs/compass_circle_widget.h"

#include <QPainter>
#include <QtMath>

namespace tarvik::ui {

namespace {

QColor SectorColour(int turns) {
    switch (turns) {
        case 0:
            return {220, 220, 220};
        case 1:
            return {175, 200, 245};
        default:
            return {100, 149, 237};
    }
}

}  // namespace

CompassCircleWidget::CompassCircleWidget(QWidget* parent) : QWidget(parent) {
    setFixedSize(220, 220);
}

void CompassCircleWidget::Show(const std::array<int, 36>& coverage, std::optional<double> heading) {
    if (coverage == coverage_ && heading == heading_)
        return;
    coverage_ = coverage;
    heading_ = heading;
    update();
}

void CompassCircleWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    const int side = std::min(width(), height()) - 24;
    const QRectF outer((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QPointF centre = outer.center();
    p.setPen(QPen(Qt::white, 1.5));
    for (int s = 0; s < 36; ++s) {
        p.setBrush(SectorColour(coverage_[static_cast<std::size_t>(s)]));
        // Compass headings run clockwise from north; the painter's angles anticlockwise from
        // east, in sixteenths of a degree.
        const int start = (90 - (s + 1) * 10) * 16;
        p.drawPie(outer, start, 10 * 16);
    }
    const double inner = side * 0.3;
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, inner, inner);
    p.setPen(Qt::black);
    p.drawText(QRectF(centre.x() - 10, outer.top() - 16, 20, 14), Qt::AlignCenter,
               QStringLiteral("N"));
    if (heading_) {
        const double a = qDegreesToRadians(*heading_);
        const double r = side / 2.0;
        const QPointF tip(centre.x() + r * std::sin(a), centre.y() - r * std::cos(a));
        p.setPen(QPen(QColor(200, 0, 0), 2.5));
        p.drawLine(centre, tip);
        // The number on the side away from the needle, so that it stays readable.
        const double below = std::cos(a) >= 0.0 ? 1.0 : -1.0;
        p.setPen(Qt::black);
        p.drawText(QRectF(centre.x() - 40, centre.y() - 9 + below * inner * 0.5, 80, 18),
                   Qt::AlignCenter, QString::asprintf("%.1f deg", *heading_));
    }
}

}  // namespace tarvik::ui
