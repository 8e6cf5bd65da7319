#pragma once
// The station panel's picture of one vertical, drawn from DepthSchematicModel into a back
// buffer; while a station is being collected a sound pulse runs down the beams.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "app/depth_schematic_model.h"

namespace tarvik::ui {

class DepthSchematicWidget : public QWidget {
    Q_OBJECT
  public:
    explicit DepthSchematicWidget(QWidget* parent = nullptr);

    // The surface condition, the dimension being typed and whether the station shows the
    // transducer (not for an edge).
    void UpdateDrawing(int condition, int dimension, bool transducerShown);
    void StartPulse();
    void StopPulse();

    const DepthSchematicModel& Model() const { return model_; }
    // What the window shows now: the back buffer with the pulse combined into it.
    QImage Frame() const;

    QSize sizeHint() const override { return {180, 240}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Redraw();
    void Tick();

    DepthSchematicModel model_;
    QImage back_;
    QTimer pulse_timer_;
};

}  // namespace tarvik::ui
