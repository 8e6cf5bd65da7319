#include "ui/web/about_dialog.h"

#include <QDialog>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "app/application.h"

namespace tarvik::ui {

void ShowAboutDialog(Application& app, const std::filesystem::path& page, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QString::fromStdString("About " + app.Name()));
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QWebEngineView(&dialog);
    layout->addWidget(view);
    view->load(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    dialog.resize(480, 360);
    dialog.exec();
}

}  // namespace tarvik::ui
