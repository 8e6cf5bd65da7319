// The window's report and printing: ViewReport shows the open measurement's report, which
// saves as a PDF; every page of the window prints as one sheet, centred inside the printable
// area.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QTabBar>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/page_print_layout.h"
#include "support/run_process.h"
#include "support/window_fixture.h"
#include "ui/support/page_script.h"
#include "ui/web/report_page.h"
#include "ui/web/report_view.h"
#include "ui/window/page.h"
#include "ui/window/page_printing.h"

namespace tarvik::test {
namespace {

TEST(ReportWindow, ViewReportShowsTheOpenMeasurementAndSavesItAsPdf) {
    WindowFixture f;
    const auto path = CopyOfSmallMeasurement();
    ASSERT_EQ(f.runner->Run("OpenFile \"" + path.string() + "\"").status, CommandStatus::Done);
    const int stations = static_cast<int>(f.app->Data().StationTable().Rows());
    ASSERT_GT(stations, 0);

    std::string title, file, rows;
    bool saved = false;
    QString error;
    const auto pdf = TestPath("report.pdf");
    QTimer timer;
    timer.setInterval(50);
    bool busy = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* view = qobject_cast<ui::ReportView*>(QApplication::activeModalWidget());
        if (busy || view == nullptr || !view->Report().IsReady())
            return;
        busy = true;
        title = view->windowTitle().toStdString();
        QWebEnginePage& page = view->WebPage();
        file = Eval(page, "document.querySelector('[data-key=\"Data/FileName\"]').textContent")
                   .toString()
                   .toStdString();
        rows = Eval(page, "String(document.querySelectorAll('tr[data-record]').length)")
                   .toString()
                   .toStdString();
        saved = view->SaveTo(pdf, QPageSize(QPageSize::A4), &error);
        view->reject();
        timer.stop();
    });
    timer.start();
    const CommandRun run = f.runner->Run("ViewReport");
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_EQ(title, "Discharge Report");
    EXPECT_EQ(file, "river.tds");
    EXPECT_EQ(rows, std::to_string(stations));
    ASSERT_TRUE(saved) << error.toStdString();
    const auto text = RunProcess({"/usr/bin/pdftotext", pdf.string(), "-"});
    EXPECT_NE(text.out.find(file), std::string::npos) << text.out;
}

// The picture's frame, found in the page rendered back at 36 dpi (0.7 mm a pixel).
struct Frame {
    int left = -1, top = -1, right = -1, bottom = -1;  // margins in pixels
    long dark = 0;
};
Frame InkOf(const std::filesystem::path& pdf) {
    const auto out = TestPath("sheet");
    EXPECT_EQ(RunProcess({"/usr/bin/pdftoppm", "-gray", "-r", "36", "-singlefile", pdf.string(),
                          out.string()})
                  .exit_code,
              0);
    const std::string bytes = ReadFileBytes(out.string() + ".pgm");
    int w = 0, h = 0;
    EXPECT_EQ(std::sscanf(bytes.c_str(), "P5 %d %d", &w, &h), 2);
    const auto start = bytes.find("255\n") + 4;
    int minX = w, maxX = -1, minY = h, maxY = -1;
    Frame frame;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (static_cast<unsigned char>(bytes[start + static_cast<std::size_t>(y * w + x)]) <
                250) {
                ++frame.dark;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX >= 0)
        frame = {minX, minY, w - 1 - maxX, h - 1 - maxY, frame.dark};
    return frame;
}

TEST(ReportWindow, EveryPageOfTheWindowPrintsCentredInsideThePrintableArea) {
    WindowFixture f;
    const auto path = CopyOfSmallMeasurement();
    ASSERT_EQ(f.runner->Run("OpenFile \"" + path.string() + "\"").status, CommandStatus::Done);
    for (int tab = 0; tab < f.window->Tabs().count(); ++tab) {
        SCOPED_TRACE(f.window->Tabs().tabText(tab).toStdString());
        f.window->Tabs().setCurrentIndex(tab);
        QWidget* page = f.window->VisiblePage();
        ASSERT_NE(page, nullptr);
        QTest::qWait(50);
        QImage picture = ui::CapturePage(*page);
        ASSERT_FALSE(picture.isNull());
        // Black edges show where the picture landed.
        {
            QPainter p(&picture);
            p.setPen(QPen(Qt::black, 4));
            p.drawRect(picture.rect().adjusted(2, 2, -2, -2));
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const auto pdf = TestPath("page" + std::to_string(tab) + ".pdf");
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(PrintsLandscape(picture.width(), picture.height())
                                       ? QPageLayout::Landscape
                                       : QPageLayout::Portrait);
        ASSERT_EQ(ui::PrintPicture(picture, 96, 96, printer), ui::PagePrint::Printed);
        const Frame ink = InkOf(pdf);
        ASSERT_GE(ink.left, 0) << "a blank sheet";
        const double mm = 25.4 / 36.0;
        const QPageLayout layout = printer.pageLayout();
        const QMarginsF margins = layout.marginsPixels(36);
        EXPECT_NEAR(ink.left, ink.right, 2);
        EXPECT_NEAR(ink.top, ink.bottom, 2);
        EXPECT_GE(ink.left, margins.left() - 1);
        EXPECT_GE(ink.right, margins.right() - 1);
        EXPECT_GE(ink.top, margins.top() - 1);
        EXPECT_GE(ink.bottom, margins.bottom() - 1);
        // A window page is wider than the sheet at its screen size: 90 % of the printable width.
        const double printableWidth = layout.paintRect(QPageLayout::Millimeter).width();
        const double printedWidth = (layout.fullRectPixels(36).width() - ink.left - ink.right) * mm;
        EXPECT_NEAR(printedWidth, 0.9 * printableWidth, 2.0);
    }
}

// A printer that cannot start (here a PDF printer whose file cannot be made) prints nothing and
// says so; the command then shows "Unidentified problem with the printer!".
TEST(ReportWindow, APrinterThatDoesNotStartIsAFailure) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((TestPath("absent") / "x.pdf").string()));
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    EXPECT_EQ(ui::PrintPicture(picture, 96, 96, printer), ui::PagePrint::PrinterFailed);
    EXPECT_EQ(ui::PrintPicture(QImage(), 96, 96, printer), ui::PagePrint::NothingToPrint);
    EXPECT_FALSE(std::filesystem::exists(TestPath("absent")));
}

}  // namespace
}  // namespace tarvik::test
