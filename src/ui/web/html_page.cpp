#include "ui/web/html_page.h"

#include <QCoreApplication>
#include <QEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "app/application.h"
#include "app/page_context.h"
#include "ui/web/application_object.h"
#include "ui/web/host_object.h"
#include "ui/web/instrument_objects.h"
#include "ui/web/local_web_page.h"
#include "ui/web/web_context.h"
#include "ui/window/command_runner.h"

namespace tarvik::ui {

HtmlPage::HtmlPage(Application& app, CommandRunner& runner, QWidget* parent)
    : Page(parent), app_(app), runner_(runner), view_(new QWebEngineView(this)) {
    page_ = InstallLocalPage(*view_, ProgramPageFolders(app));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(view_);
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        loaded_ = true;
        emit loadFinished(ok);
    });
    // The program saves its settings when the event loop ends, before the window is destroyed:
    // the page's node must be there by then to reach the file.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &HtmlPage::EnsureSettingsNode);
    connect(page_, &LocalWebPage::linkRefused, this, [](const QUrl& url) {
        qWarning("The page link to %s was not followed: pages act through commands.",
                 qPrintable(url.toString()));
    });
}

HtmlPage::~HtmlPage() {
    EnsureSettingsNode();
}

void HtmlPage::EnsureSettingsNode() {
    app_.Settings()->CreateNode("Views")->CreateNode("Html");
}

void HtmlPage::ShowPage(const std::filesystem::path& file) {
    if (!file.empty())
        file_ = file;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file_.string()));
    address_ = url.toString();

    auto* context = new WebContext(this);
    context->Publish(QStringLiteral("Application"), new ApplicationObject(app_, runner_, nullptr));
    context->Publish(QStringLiteral("Communicator"),
                     new CommunicatorObject(app_, runner_, nullptr));
    context->Publish(QStringLiteral("GpsCommunicator"), new GpsObject(app_, runner_, nullptr));
    context->Publish(QStringLiteral("Collection"),
                     new CollectionObject(HtmlPageCollection(app_.System()), nullptr));
    auto* host = new HostObject(this, nullptr);
    connect(host, &HostObject::enterRequested, this, &HtmlPage::Enter);
    connect(host, &HostObject::escapeRequested, this, &HtmlPage::Escape);
    context->Publish(QStringLiteral("Window"), host);
    context->AttachTo(*page_);
    // A page script may be inside a call on the old context (a command that shows this page
    // again): it goes once that call has returned.
    if (context_)
        context_->deleteLater();
    context_ = context;
    host_ = host;

    app_.Settings()->CreateNode("RecentFiles");
    loaded_ = false;
    view_->load(url);
}

void HtmlPage::changeEvent(QEvent* event) {
    // There is no host before the first ShowPage, yet palette and font events can already arrive;
    // the QPointer also turns null if the host is deleted.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) && host_)
        host_->UpdateLook(this);
    Page::changeEvent(event);
}

void HtmlPage::Enter() {
    // An empty answer means the page has no command for this key, and the key press is ignored.
    const std::string command = PageKeyCommand(address_.toStdString(), PageKey::Enter);
    if (!command.empty())
        runner_.Run(command);
}

void HtmlPage::PressAccessKey(char letter) {
    if (letter < 'a' || letter > 'z')
        return;
    page_->runJavaScript(
        QStringLiteral("(function (k) { var el = document.querySelector('[accesskey=\"' + k + "
                       "'\"]'); if (el && !el.disabled) el.click(); })('%1');")
            .arg(QChar(letter)));
}

void HtmlPage::FocusDefault() {
    view_->setFocus(Qt::OtherFocusReason);
}

void HtmlPage::Escape() {
    const std::string command = PageKeyCommand(address_.toStdString(), PageKey::Escape);
    if (!command.empty())
        runner_.Run(command);
}

}  // namespace tarvik::ui
