#include "ui/web/html_page.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "app/application.h"
#include "ui/window/command_runner.h"

namespace tarvik::ui {

HtmlPage::HtmlPage(Application& app, CommandRunner& runner, QWidget* parent)
    : Page(parent), app_(app), runner_(runner), view_(new QWebEngineView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(view_);
    connect(view_, &QWebEngineView::loadFinished, this, &HtmlPage::loadFinished);
}

void HtmlPage::ShowPage(const std::filesystem::path& file) {
    if (!file.empty())
        file_ = file;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file_.string()));
    address_ = url.toString();
    view_->load(url);
}

void HtmlPage::Enter() {
    if (address_.contains("Start.htm"))
        runner_.Run("Connect");
    else if (address_.contains("Connection.htm"))
        runner_.Run("StartMeasurement");
}

void HtmlPage::Escape() {
    if (address_.contains("Start.htm"))
        runner_.Run("ExitApplication");
    else if (address_.contains("Connection.htm"))
        runner_.Run("Disconnect");
}

}  // namespace tarvik::ui
