/*
 * Shows a centred sentence naming the page that is not available, with an optional detail below
 * it.
 */
#include "ui/window/placeholder_page.h"

#include <QVBoxLayout>

namespace tarvik::ui {

PlaceholderPage::PlaceholderPage(QString name, QWidget* parent)
    : Page(parent), name_(std::move(name)), label_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    layout->addWidget(label_);
    SetDetail({});
}

void PlaceholderPage::SetDetail(const QString& detail) {
    // The text is built afresh, so a new detail replaces the last one.
    QString text = tr("The %1 is not available yet in this version.").arg(name_);
    if (!detail.isEmpty())
        text += "\n" + detail;
    label_->setText(text);
}

}  // namespace tarvik::ui
