#include "ui/web/menu_panel.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace tarvik::ui {

MenuPanel::MenuPanel(Application& app, CommandRunner& runner, std::filesystem::path page,
                     QWidget* parent)
    : QWidget(parent),
      app_(app),
      runner_(runner),
      page_(std::move(page)),
      view_(new QWebEngineView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFixedHeight(36);
}

void MenuPanel::Reload() {
    view_->load(QUrl::fromLocalFile(QString::fromStdString(page_.string())));
}

}  // namespace tarvik::ui
