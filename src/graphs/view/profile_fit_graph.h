#pragma once
// The extrapolation fit review's plot on screen: drawn from its model into a back buffer on
// every change, and copied to the screen by the paint event.
#include <QImage>
#include <QWidget>

#include "graphs/model/profile_fit_plot.h"

namespace tarvik::graphs {

class ProfileFitGraph : public QWidget {
  public:
    explicit ProfileFitGraph(QWidget* parent = nullptr);

    ProfileFitPlot& Model() { return model_; }
    // Draws the model again (after Model().Build).
    void Redraw();
    void Render(QPainter& p, QSize size) const;
    QSize sizeHint() const override { return {330, 300}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    ProfileFitPlot model_;
    QImage buffer_;
};

}  // namespace tarvik::graphs
