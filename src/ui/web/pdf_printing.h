#pragma once
// Printing a PDF made by the web engine on a printer: each page drawn as a picture of at most
// 600 dots per inch, in strips so that a page at full resolution never sits in memory whole.
#include <QByteArray>
#include <QString>

class QPrinter;

namespace tarvik::ui {

inline constexpr int kMaxPrintDpi = 600;

// Prints every page of the PDF onto the printer, the PDF page on the paper at its own size
// (the PDF carries the margins); false with the reason when the PDF cannot be read or the
// printer cannot start or take a page.
bool PrintPdf(const QByteArray& pdf, QPrinter& printer, QString* error);

}  // namespace tarvik::ui
