#include "ui/web/menu_panel.h"

#include <QEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <algorithm>

#include "ui/web/application_object.h"
#include "ui/web/host_object.h"
#include "ui/web/local_web_page.h"
#include "ui/web/web_context.h"

namespace tarvik::ui {

namespace {
// Until the page tells its height: one row of buttons at the default font.
constexpr int kInitialHeight = 36;
// Bounds on the height a page may ask for, so it can neither make the strip vanish nor fill the
// window.
constexpr int kMinimumHeight = 20;
constexpr int kMaximumHeight = 200;
}  // namespace

MenuPanel::MenuPanel(Application& app, CommandRunner& runner, std::filesystem::path page,
                     QWidget* parent)
    : QWidget(parent),
      app_(app),
      runner_(runner),
      page_(std::move(page)),
      view_(new QWebEngineView(this)),
      web_page_(InstallLocalPage(*view_, ProgramPageFolders(app))),
      context_(new WebContext(this)),
      application_(new ApplicationObject(app, runner, nullptr)),
      host_(new HostObject(this, nullptr)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFixedHeight(kInitialHeight);

    connect(host_, &HostObject::nativeCommandRequested, this, &MenuPanel::nativeCommand);
    connect(host_, &HostObject::enterRequested, this, &MenuPanel::enterPressed);
    connect(host_, &HostObject::escapeRequested, this, &MenuPanel::escapePressed);
    connect(host_, &HostObject::contentHeightRequested, this, [this](int height) {
        setFixedHeight(std::clamp(height, kMinimumHeight, kMaximumHeight));
    });
    context_->Publish(QStringLiteral("Application"), application_);
    context_->Publish(QStringLiteral("Window"), host_);
    context_->AttachTo(*web_page_);

    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        loading_ = false;
        loaded_ = ok;
        emit loadFinished(ok);
    });
}

void MenuPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        host_->UpdateLook(this);
    QWidget::changeEvent(event);
}

void MenuPanel::Reload() {
    if (loaded_) {
        // Raises the object's signal from outside, so the page reads the properties again and
        // keeps its script state, which a new load would lose.
        emit application_->changed();
        return;
    }
    // A load under way is left to finish; starting it again would throw away the work done so far.
    if (loading_)
        return;
    loading_ = true;
    view_->load(QUrl::fromLocalFile(QString::fromStdString(page_.string())));
}

}  // namespace tarvik::ui
