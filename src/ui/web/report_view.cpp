#include "ui/web/report_view.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <utility>

#include "ui/web/local_web_page.h"

namespace tarvik::ui {

ReportView::ReportView(Application& app, const std::filesystem::path& page, QWidget* owner)
    : QDialog(owner), view_(new QWebEngineView(this)) {
    setObjectName(QStringLiteral("ReportView"));
    setWindowTitle(QStringLiteral("Discharge Report"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    PageFolders program = ProgramPageFolders(app);
    const std::filesystem::path own = std::filesystem::absolute(page).parent_path();
    page_ = InstallLocalPage(*view_, [program = std::move(program), own] {
        std::vector<std::filesystem::path> folders = program();
        folders.push_back(own);
        return folders;
    });
    connect(page_, &LocalWebPage::linkRefused, this, [](const QUrl& url) {
        qWarning("The report link to %s was not followed.", qPrintable(url.toString()));
    });
    view_->load(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    resize(900, 700);
}

}  // namespace tarvik::ui
