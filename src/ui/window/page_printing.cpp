#include "ui/window/page_printing.h"

#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include "app/page_print_layout.h"

namespace tarvik::ui {

QImage CapturePage(QWidget& page) {
    if (!page.isVisible() || page.width() <= 0 || page.height() <= 0)
        return {};
    return page.grab().toImage();
}

PagePrint PrintPicture(const QImage& picture, double screenDpiX, double screenDpiY,
                       QPrinter& printer) {
    if (picture.isNull())
        return PagePrint::NothingToPrint;
    printer.setFullPage(false);
    QPainter painter;
    if (!painter.begin(&printer)) {
        printer.abort();
        return PagePrint::PrinterFailed;
    }
    // The painter's origin is the corner of the printable area.
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const PagePrintLayout layout = LayOutPagePrint(
        picture.width(), picture.height(), screenDpiX, screenDpiY, printer.resolution(),
        printer.resolution(), {0, 0, area.width(), area.height()});
    if (layout.target.w <= 0.0) {
        painter.end();
        printer.abort();
        return PagePrint::PrinterFailed;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(layout.target.x, layout.target.y, layout.target.w, layout.target.h),
                      picture);
    if (!painter.end())
        return PagePrint::PrinterFailed;
    return PagePrint::Printed;
}

PagePrint PrintVisiblePage(QWidget& page) {
    const QImage picture = CapturePage(page);
    if (picture.isNull())
        return PagePrint::NothingToPrint;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Tarvik"));
    printer.setCopyCount(1);
    printer.setPageOrientation(PrintsLandscape(picture.width(), picture.height())
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, &page);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted)
        return PagePrint::Cancelled;
    // The picture's pixels at the screen's own density (a picture of a high-density screen is
    // larger in pixels than the page is in inches).
    const double ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    const double dpiX = page.logicalDpiX() * ratio;
    const double dpiY = page.logicalDpiY() * ratio;
    const PagePrint result = PrintPicture(picture, dpiX, dpiY, printer);
    if (result == PagePrint::PrinterFailed) {
        QMessageBox::critical(&page, QStringLiteral("Tarvik"),
                              QStringLiteral("Unidentified problem with the printer!"));
    }
    return result;
}

}  // namespace tarvik::ui
