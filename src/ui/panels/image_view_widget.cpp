/*
 * Paints an image scaled into the widget and opens it unscaled in a separate, non-modal window on
 * a left click or the space bar. Both inputs end in OpenPictureWindow, which keeps at most one
 * window and raises the one already open.
 */
#include "ui/panels/image_view_widget.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/image_fit.h"

namespace tarvik::ui {

ImageViewWidget::ImageViewWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("c259"));
    setMinimumSize(60, 60);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Click to see the photo at full size"));
}

bool ImageViewWidget::SetImage(const QImage& image) {
    if (!image.isNull() && (image.width() <= 0 || image.height() <= 0))
        return false;
    image_ = image;
    update();
    return true;
}

void ImageViewWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(QColor(160, 160, 160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (image_.isNull())
        return;
    // The outermost pixel holds the frame and the next one stays background, so a 100 by 80 widget
    // leaves 96 by 76 for the image.
    const QRect area = rect().adjusted(2, 2, -2, -2);
    const PixelRect r = FitImage({area.x(), area.y(), area.width(), area.height()}, image_.width(),
                                 image_.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(r.x, r.y, r.w, r.h), image_);
}

void ImageViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OpenPictureWindow();
}

void ImageViewWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        OpenPictureWindow();
        return;
    }
    // Other keys go to the base class, which lets them pass on to the parent.
    QWidget::keyPressEvent(event);
}

void ImageViewWidget::OpenPictureWindow() {
    if (image_.isNull())
        return;
    // The dialog deletes itself on closing and the QPointer then turns null, so the next click
    // builds a new window.
    if (picture_) {
        picture_->raise();
        picture_->activateWindow();
        return;
    }
    auto* dialog = new QDialog(window());
    picture_ = dialog;
    dialog->setObjectName(QStringLiteral("PictureWindow"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Site Photo"));
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(image_));
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidget(label);
    scroll->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
    // Full size when the screen allows, else as large as it does (with scroll bars).
    QSize want = image_.size() + QSize(40, 80);
    // An 800 by 600 image wants 840 by 680; with 1000 by 700 available the limit is 900 by 630,
    // giving 840 by 630.
    if (const QScreen* screen = this->screen())
        want = want.boundedTo(screen->availableSize() * 9 / 10);
    dialog->resize(want);
    dialog->show();  // Escape closes it, as any dialog
}

}  // namespace tarvik::ui
