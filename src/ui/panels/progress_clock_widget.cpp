/*
 * Draws a progress disc in two stages: Redraw renders the model into back_, and paintEvent only
 * copies that image to the screen. A new fraction and a resize both go through Redraw, so back_
 * keeps up with the progress and the widget's size.
 */
#include "ui/panels/progress_clock_widget.h"

#include <QPainter>

namespace tarvik::ui {

ProgressClockWidget::ProgressClockWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(110, 110);
    Redraw();
}

void ProgressClockWidget::SetProgress(double fraction) {
    model_.SetProgress(fraction);
    Redraw();
}

void ProgressClockWidget::resizeEvent(QResizeEvent*) {
    Redraw();
}

void ProgressClockWidget::Redraw() {
    // A zero-sized QImage is null and cannot be painted on, so an empty widget still gets 1x1.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    back_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    back_.fill(QColor::fromRgba(ProgressClockModel::kBackground));
    const PixelRect d = ProgressClockModel::Disc(0, 0, size.width(), size.height());
    const QRect disc(d.x, d.y, d.w, d.h);
    // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree.
    const int start = 90 * 16;
    // A negative span runs clockwise: a sweep of 90 degrees gives -1440, from twelve to three
    // o'clock.
    const int span = -static_cast<int>(model_.SweepAngle() * 16.0);

    QPainter p(&back_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(ProgressClockModel::kDisc));
    p.drawEllipse(disc);
    p.setBrush(QColor::fromRgba(ProgressClockModel::kFill));
    if (span != 0)
        p.drawPie(disc, start, span);
    p.setPen(QPen(QColor::fromRgba(ProgressClockModel::kOutline), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc);
    // A full turn (-5760) is left out, as its outline would add a radius line at twelve o'clock.
    if (span != 0 && span != -360 * 16)
        p.drawPie(disc, start, span);
    update();
}

void ProgressClockWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, back_);
}

}  // namespace tarvik::ui
