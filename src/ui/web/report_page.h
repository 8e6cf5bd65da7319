#pragma once
// The report page in a view: the report tree published to its script, its load followed, and
// the page made into PDF once it has loaded and said that it has laid out the report. Both the
// report viewer and the headless renderer use it, so the two print the same pages.
#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QString>
#include <filesystem>

#include "components/collection.h"
#include "ui/web/local_web_page.h"

class QWebEngineView;

namespace tarvik::ui {

class ReportObject;

class ReportPage : public QObject {
    Q_OBJECT
  public:
    // Loads `page` into the view. Besides `folders`, the page's own folder is readable, since
    // the report page may be one the user chose in the program settings.
    ReportPage(QWebEngineView& view, PageFolders folders, const std::filesystem::path& page,
               const Collection& tree);

    // The page loaded and said it has laid out the report.
    bool IsReady() const;
    // The load ended without the page (a missing or refused file, a broken page).
    bool LoadFailed() const { return failed_; }
    // Runs the event loop until the page is ready, its load failed, or `timeoutMs` passed; true
    // when ready.
    bool WaitReady(int timeoutMs);

    // The report as PDF on that page layout; empty (with the reason) when the page is not ready
    // or the engine made nothing. Runs the event loop until the engine answers.
    QByteArray Pdf(const QPageLayout& layout, QString* error);
    // Writes the PDF to the file in place of any earlier one, with the mode of a new file.
    bool SavePdf(const std::filesystem::path& file, const QPageLayout& layout, QString* error);

    LocalWebPage& WebPage() { return *page_; }

  signals:
    // The page is ready (loaded and laid out).
    void ready();

  private:
    LocalWebPage* page_;
    ReportObject* object_;
    bool loaded_ = false;
    bool failed_ = false;
};

// The layout the report is printed on: the paper upright with the same margin on every side.
QPageLayout ReportPageLayout(const QPageSize& paper);

}  // namespace tarvik::ui
