/*
 * Draws a layered schematic from the model's layout into the back buffer back_, then paints that
 * buffer with a moving arc combined on top. Redraw rebuilds the buffer when Update returns true,
 * on a resize and when the pulse stops. A timer tick only advances the model and asks for a
 * repaint, because the arc is never part of back_. Frame puts it on a copy, using a layout
 * computed at the buffer's own size so that both agree.
 */
#include "ui/panels/depth_schematic_widget.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tarvik::ui {
namespace {

QColor Argb(std::uint32_t argb) {
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb drops.
    return QColor::fromRgba(argb);
}

QRect R(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

// A transducer head: a housing with a darker face at the bottom, where the beams leave.
void DrawTransducer(QPainter& p, const QRect& r) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 200, 0));
    // A one-pixel outline falls one pixel past a rectangle's right and bottom, so the shrunk box
    // keeps it inside r: a 20-wide r at column 0 is outlined from 0 to 19.
    p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 3, 3);
    p.setBrush(QColor(60, 60, 60));
    // For that same r the face is outlined from column 1 to 18, inside the housing's own outline.
    p.drawRect(QRect(r.left() + 1, r.bottom() - 4, r.width() - 3, 4));
}

void DrawRod(QPainter& p, const QRect& r) {
    p.fillRect(r, QColor(90, 90, 90));
    p.fillRect(QRect(r.left() + 1, r.top(), 1, r.height()), QColor(190, 190, 190));
}

}  // namespace

DepthSchematicWidget::DepthSchematicWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 160);
    pulse_timer_.setInterval(DepthSchematicModel::kPulseIntervalMs);
    connect(&pulse_timer_, &QTimer::timeout, this, &DepthSchematicWidget::Tick);
    Redraw();
}

void DepthSchematicWidget::UpdateDrawing(int condition, int dimension, bool transducerShown) {
    if (model_.Update(condition, dimension, transducerShown))
        Redraw();
}

void DepthSchematicWidget::StartPulse() {
    model_.StartPulse();
    pulse_timer_.start();
}

void DepthSchematicWidget::StopPulse() {
    pulse_timer_.stop();
    model_.StopPulse();
    Redraw();
}

void DepthSchematicWidget::Tick() {
    model_.PulseTick();
    update();
}

void DepthSchematicWidget::resizeEvent(QResizeEvent*) {
    Redraw();
}

void DepthSchematicWidget::Redraw() {
    // A painter cannot open on an image with a zero side, so a 0 by 50 widget gets a 3 by 50
    // buffer.
    const QSize size = this->size().expandedTo(QSize(3, 3));
    back_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    const DepthSchematicLayout l = model_.Layout(size.width(), size.height());
    const int x = l.area.x, y = l.area.y, w = l.area.w, h = l.area.h;

    // Straight edges stay crisp on whole pixels; beams and labels are smoothed.
    QPainter p(&back_);
    // A new QImage holds undefined pixels, so the fill must come before the drawing.
    back_.fill(Argb(DepthSchematicModel::kBackground));

    QLinearGradient water(0, l.surface, 0, y + h);
    water.setColorAt(0, QColor(135, 206, 235));
    water.setColorAt(1, QColor(0, 0, 128));
    const QRect water_rect(x, l.surface, w, y + h - l.surface);
    p.fillRect(water_rect, water);
    p.setPen(QPen(Qt::blue, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(water_rect);

    const QRect bed_rect(x, l.bed, w, y + h - l.bed);
    p.fillRect(bed_rect, QColor(128, 128, 128));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(bed_rect.adjusted(0, 0, 0, -1));

    if (l.iceShown) {
        QLinearGradient ice(0, l.iceTop, 0, l.iceBottom);
        ice.setColorAt(0, Qt::white);
        ice.setColorAt(1, QColor(135, 206, 235));
        // A QRect made of two points includes both corners, so x0 = 10 and x1 = 40 give 31
        // columns; between x1 and x3 the water stays visible.
        for (const QRect block : {QRect(QPoint(l.x0, l.iceTop), QPoint(l.x1, l.iceBottom)),
                                  QRect(QPoint(l.x3, l.iceTop), QPoint(l.x4, l.iceBottom))}) {
            p.fillRect(block, ice);
            p.setPen(QPen(Qt::black, 1));
            p.drawRect(block);
        }
    }
    if (l.slushShown) {
        for (const QRect block : {QRect(QPoint(l.x0, l.iceBottom), QPoint(l.x1, l.slushBottom)),
                                  QRect(QPoint(l.x3, l.iceBottom), QPoint(l.x4, l.slushBottom))}) {
            p.fillRect(block, QColor(0, 255, 255));
            p.setPen(QPen(Qt::blue, 1));
            p.drawRect(block);
        }
    }

    if (l.transducerShown) {
        for (const PixelRect& rod : l.rods)
            DrawRod(p, R(rod));
        DrawTransducer(p, R(l.transducerPicture));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(QColor(255, 255, 255, 100));
        for (const SchematicBeam& b : l.beams) {
            const QPoint triangle[] = {
                {b.apexX, b.apexY}, {b.baseLeft, b.baseY}, {b.baseRight, b.baseY}};
            p.drawPolygon(triangle, 3);
        }
    }

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::red, 1));
    for (const PixelLine& line : l.arrow)
        p.drawLine(line.x1, line.y1, line.x2, line.y2);

    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setRenderHint(QPainter::TextAntialiasing);
    // drawText takes the baseline: a label at 20 with an ascent of 9 is drawn at 29.
    const int ascent = p.fontMetrics().ascent();
    for (const SchematicLabel& label : l.labels) {
        p.setPen(Argb(label.colour));
        p.drawText(label.x, label.y + ascent, QString::fromStdString(label.text));
    }
    update();
}

QImage DepthSchematicWidget::Frame() const {
    QImage frame = back_;
    if (!model_.PulseShown())
        return frame;
    const DepthSchematicLayout l = model_.Layout(back_.width(), back_.height());
    const PulseArc arc = DepthSchematicModel::Arc(l.pulseArea, model_.PulsePosition());
    if (arc.pictureWidth <= 0 || arc.pictureHeight <= 0)
        return frame;
    // The arc is drawn dark on white, inverted and combined by exclusive-or, so it shows in
    // contrasting colours over water and beams alike.
    QImage pulse(arc.pictureWidth, arc.pictureHeight, QImage::Format_RGB32);
    pulse.fill(Qt::white);
    {
        QPainter pp(&pulse);
        pp.setRenderHint(QPainter::Antialiasing);
        pp.setPen(QPen(QColor(0, 0, 139), 4));
        // Angles are in sixteenths of a degree from three o'clock and negative spans run
        // clockwise, so this is the lower half of the ellipse.
        pp.drawArc(R(arc.box), 0, -180 * 16);
    }
    // White becomes black, which exclusive-or leaves unchanged, and the arc becomes (255, 255,
    // 116): over (135, 206, 235) it shows as (120, 49, 159).
    pulse.invertPixels();
    // The conversion makes a separate image, so back_ stays free of the arc for the next tick.
    QImage target = frame.convertToFormat(QImage::Format_RGB32);
    QPainter fp(&target);
    fp.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    fp.drawImage(arc.left, arc.top, pulse);
    fp.end();
    return target;
}

void DepthSchematicWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Frame());
}

}  // namespace tarvik::ui
