#pragma once
// The station's progress clock: a disc that fills clockwise from twelve o'clock as the
// collection proceeds, drawn from ProgressClockModel into a back buffer.
#include <QImage>
#include <QWidget>

#include "app/progress_clock_model.h"

namespace tarvik::ui {

class ProgressClockWidget : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressClockWidget(QWidget* parent = nullptr);
    void SetProgress(double fraction);
    double Progress() const { return model_.Progress(); }
    const QImage& Frame() const { return back_; }
    QSize sizeHint() const override { return {150, 150}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Redraw();

    ProgressClockModel model_;
    QImage back_;
};

}  // namespace tarvik::ui
