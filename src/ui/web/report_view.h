#pragma once
// The discharge report's window ("Discharge Report"): the report page on the same local-only
// page host as the program's other pages, so a report can follow no link and open no window,
// with Print and Save as PDF.
#include <QDialog>
#include <QPageSize>
#include <filesystem>

#include "components/collection.h"

class QPrinter;
class QPushButton;
class QWebEngineView;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class LocalWebPage;
class ReportPage;

class ReportView : public QDialog {
    Q_OBJECT
  public:
    // Loads the page with the report tree.
    ReportView(Application& app, const std::filesystem::path& page, const Collection& tree,
               QWidget* owner);
    QWebEngineView& View() { return *view_; }
    ReportPage& Report() { return *report_; }
    LocalWebPage& WebPage();

    // The report on the printer (the print dialog's choice); false with the reason when the
    // page is not ready or the printer fails.
    bool PrintTo(QPrinter& printer, QString* error);
    // The report as a PDF file on that paper; false with the reason.
    bool SaveTo(const std::filesystem::path& file, const QPageSize& paper, QString* error);

  private:
    void Print();
    void SaveAsPdf();
    // Says why a print or save did not happen.
    void Refused(const QString& reason);

    Application& app_;
    QWebEngineView* view_;
    ReportPage* report_;
    QPushButton* print_;
    QPushButton* save_;
};

// The paper of the printer the system would choose, A4 when it names none.
QPageSize DefaultReportPaper();

}  // namespace tarvik::ui
