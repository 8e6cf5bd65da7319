#include "ui/web/pdf_printing.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace tarvik::ui {
namespace {

constexpr int kStripRows = 1024;

// Draws one PDF page, scaled to `size` device pixels, at `origin` of the painter.
void DrawPage(QPdfDocument& document, int page, const QSize& size, const QPoint& origin,
              QPainter& painter) {
    for (int top = 0; top < size.height(); top += kStripRows) {
        const int rows = std::min(kStripRows, size.height() - top);
        QPdfDocumentRenderOptions options;
        options.setScaledSize(size);
        options.setScaledClipRect(QRect(0, top, size.width(), rows));
        const QImage strip = document.render(page, QSize(size.width(), rows), options);
        painter.drawImage(origin + QPoint(0, top), strip);
    }
}

}  // namespace

bool PrintPdf(const QByteArray& pdf, QPrinter& printer, QString* error) {
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) {
        if (error)
            *error = QStringLiteral("The report could not be read for printing.");
        return false;
    }
    // The PDF's pages carry the report's margins: the paper takes them whole, from its corner.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Unidentified problem with the printer!");
        return false;
    }
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const double dpi = std::min(printer.resolution(), kMaxPrintDpi);
    // Pictures at no more than the cap, stretched by the painter to the printer's dots.
    const double toDevice = printer.resolution() / dpi;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage()) {
            painter.end();
            if (error)
                *error = QStringLiteral("Unidentified problem with the printer!");
            return false;
        }
        const QSizeF points = document.pagePointSize(page);
        const QSize size(static_cast<int>(std::lround(points.width() / 72.0 * dpi)),
                         static_cast<int>(std::lround(points.height() / 72.0 * dpi)));
        // A PDF page of another paper than the printer's is centred on it.
        const QSizeF onPaper(size.width() * toDevice, size.height() * toDevice);
        const QPointF corner(paper.left() + (paper.width() - onPaper.width()) / 2.0,
                             paper.top() + (paper.height() - onPaper.height()) / 2.0);
        painter.save();
        painter.translate(corner);
        painter.scale(toDevice, toDevice);
        DrawPage(document, page, size, QPoint(0, 0), painter);
        painter.restore();
    }
    painter.end();
    return true;
}

}  // namespace tarvik::ui
