#pragma once
// The discharge report's window ("Discharge Report"): the report page on the same local-only
// page host as the program's other pages, so a report can follow no link and open no window.
#include <QDialog>
#include <filesystem>

class QWebEngineView;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class LocalWebPage;

class ReportView : public QDialog {
    Q_OBJECT
  public:
    // Loads the page; its own folder is readable besides the program's page folders, since the
    // report page may be one the user chose in the program settings.
    ReportView(Application& app, const std::filesystem::path& page, QWidget* owner);
    QWebEngineView& View() { return *view_; }
    LocalWebPage& WebPage() { return *page_; }

  private:
    QWebEngineView* view_;
    LocalWebPage* page_;
};

}  // namespace tarvik::ui
