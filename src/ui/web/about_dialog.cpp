#include "ui/web/about_dialog.h"

#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>

#include "app/application.h"
#include "ui/web/application_object.h"
#include "ui/web/host_object.h"
#include "ui/web/instrument_objects.h"
#include "ui/web/local_web_page.h"
#include "ui/web/web_context.h"

namespace tarvik::ui {

AboutDialog::AboutDialog(Application& app, CommandRunner& runner, const std::filesystem::path& page,
                         QWidget* owner)
    : QDialog(owner), view_(new QWebEngineView(this)) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About ") + QString::fromStdString(app.Name()));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    LocalWebPage* web_page = InstallLocalPage(*view_, ProgramPageFolders(app));

    auto* context = new WebContext(this);
    context->Publish(QStringLiteral("Application"), new ApplicationObject(app, runner, nullptr));
    context->Publish(QStringLiteral("Collection"),
                     new CollectionObject(Collection::Create(), nullptr));
    auto* host = new HostObject(this, nullptr);
    connect(host, &HostObject::enterRequested, this, &QDialog::accept);
    connect(host, &HostObject::escapeRequested, this, &QDialog::reject);
    connect(host, &HostObject::closeRequested, this, &QDialog::accept);
    context->Publish(QStringLiteral("Window"), host);
    context->AttachTo(*web_page);

    connect(view_, &QWebEngineView::loadFinished, this, &AboutDialog::loadFinished);
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok)
            FitToContent();
    });
    view_->load(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    // A fixed size: a resizable box gets the window manager's resize strip under it.
    setFixedSize(440, 260);
}

void AboutDialog::FitToContent() {
    // As tall as the page's text, so no empty band under the OK button; a page that asks for
    // more than the screen keeps its scroll bar.
    const QString bottom = QStringLiteral(
        "(function () { var b = document.body; if (!b) return 0;"
        " return Math.ceil(b.getBoundingClientRect().bottom +"
        " parseFloat(getComputedStyle(b).marginBottom || '0')); })()");
    view_->page()->runJavaScript(bottom, [dialog = QPointer<AboutDialog>(this)](const QVariant& v) {
        const int height = v.toInt();
        if (dialog && height > 0)
            dialog->setFixedHeight(std::clamp(height, 120, 600));
    });
}

void ShowAboutDialog(Application& app, CommandRunner& runner, const std::filesystem::path& page,
                     QWidget* owner) {
    AboutDialog dialog(app, runner, page, owner);
    // exec() runs its own event loop until the box closes; the dialog and its view are then
    // destroyed on return.
    dialog.exec();
}

}  // namespace tarvik::ui
