#pragma once
// Printing the page the user looks at as a picture, one sheet: what is on screen is what is
// printed, at its screen size where it fits, centred on the printable area.
#include <QImage>

class QPrinter;
class QWidget;

namespace tarvik::ui {

enum class PagePrint { Printed, NothingToPrint, Cancelled, PrinterFailed };

// The picture of the widget as it is on screen; a null image when it cannot be had.
QImage CapturePage(QWidget& page);

// Prints the picture (taken at the screen's dots per inch) on one sheet of the printer, which
// is turned landscape first for a picture wider than tall. PrinterFailed when the printer
// does not start or the drawing fails (the job is then aborted).
PagePrint PrintPicture(const QImage& picture, double screenDpiX, double screenDpiY,
                       QPrinter& printer);

// The whole command: the picture, the print dialog (one copy, no page range, no selection),
// the sheet. A failed start shows "Unidentified problem with the printer!".
PagePrint PrintVisiblePage(QWidget& page);

}  // namespace tarvik::ui
