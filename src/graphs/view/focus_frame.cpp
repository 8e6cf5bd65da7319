#include "graphs/view/focus_frame.h"

#include <QPainter>
#include <QWidget>

namespace tarvik::graphs {

void DrawFocusFrame(QPainter& painter, const QWidget& widget, int inset) {
    if (!widget.hasFocus())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(widget.palette().color(QPalette::Highlight), 2.0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(widget.rect().adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

}  // namespace tarvik::graphs
