#pragma once
// The site photo, scaled to fit its area with its proportions kept; a click opens it at full
// size in a window of its own.
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>

namespace tarvik::ui {

class ImageViewWidget : public QWidget {
    Q_OBJECT
  public:
    explicit ImageViewWidget(QWidget* parent = nullptr);
    // A null image clears the picture; false for an image that cannot be shown.
    bool SetImage(const QImage& image);
    const QImage& Image() const { return image_; }
    // The full-size window, while it is open.
    QDialog* PictureWindow() const { return picture_; }
    void OpenPictureWindow();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QImage image_;
    QPointer<QDialog> picture_;
};

}  // namespace tarvik::ui
