#include "ui/web/report_page.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <string>
#include <utility>

#include "components/atomic_file.h"
#include "ui/web/report_object.h"
#include "ui/web/web_context.h"

namespace tarvik::ui {
namespace {

// The language file named by the tree, if any.
std::filesystem::path LanguageFile(const Collection& tree) {
    if (!tree.Has("Settings") || !tree.IsNode("Settings"))
        return {};
    return tree.At("Settings")->GetItemValue("LanguagePath", Variant("")).ToText();
}

}  // namespace

ReportPage::ReportPage(QWebEngineView& view, PageFolders folders, const std::filesystem::path& page,
                       const Collection& tree)
    : QObject(&view) {
    const std::filesystem::path own = std::filesystem::absolute(page).parent_path();
    page_ = InstallLocalPage(view, [folders = std::move(folders), own] {
        std::vector<std::filesystem::path> allowed = folders();
        allowed.push_back(own);
        return allowed;
    });
    auto* context = new WebContext(page_);
    object_ = new ReportObject(tree, ReadReportLabels(LanguageFile(tree)));
    context->Publish(QStringLiteral("Collection"), object_);
    context->AttachTo(*page_);
    connect(page_, &LocalWebPage::linkRefused, this, [](const QUrl& url) {
        qWarning("The report link to %s was not followed.", qPrintable(url.toString()));
    });
    connect(page_, &QWebEnginePage::loadStarted, this, [this] {
        loaded_ = false;
        failed_ = false;
    });
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        loaded_ = ok;
        failed_ = !ok;
        if (IsReady())
            emit ready();
    });
    connect(object_, &ReportObject::ready, this, [this] {
        if (IsReady())
            emit ready();
    });
    view.load(
        QUrl::fromLocalFile(QString::fromStdString(std::filesystem::absolute(page).string())));
}

bool ReportPage::IsReady() const {
    return loaded_ && object_->SaidReady();
}

bool ReportPage::WaitReady(int timeoutMs) {
    if (IsReady())
        return true;
    if (failed_)
        return false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &ReportPage::ready, &loop, &QEventLoop::quit);
    connect(page_, &QWebEnginePage::loadFinished, &loop, [&loop](bool ok) {
        if (!ok)
            loop.quit();
    });
    timer.start(timeoutMs);
    loop.exec();
    return IsReady();
}

QByteArray ReportPage::Pdf(const QPageLayout& layout, QString* error) {
    // The engine makes a PDF of whatever it shows, an error page too: only a report that
    // loaded and laid itself out is printed.
    if (!IsReady()) {
        if (error)
            *error = failed_ ? QStringLiteral("The report page could not be loaded.")
                             : QStringLiteral("The report is not laid out yet.");
        return {};
    }
    QByteArray pdf;
    bool answered = false;
    QEventLoop loop;
    page_->printToPdf(
        [&pdf, &answered, &loop](const QByteArray& bytes) {
            pdf = bytes;
            answered = true;
            loop.quit();
        },
        layout);
    if (!answered)
        loop.exec();
    if (pdf.isEmpty() && error)
        *error = QStringLiteral("The report could not be made into a PDF.");
    return pdf;
}

bool ReportPage::SavePdf(const std::filesystem::path& file, const QPageLayout& layout,
                         QString* error) {
    const QByteArray pdf = Pdf(layout, error);
    if (pdf.isEmpty())
        return false;
    std::string why;
    if (!WriteFileAtomically(file, std::string_view(pdf.constData(), pdf.size()), &why)) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    return true;
}

QPageLayout ReportPageLayout(const QPageSize& paper) {
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

}  // namespace tarvik::ui
