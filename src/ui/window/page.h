#pragma once
// One of the main window's three pages. The window forwards Enter and Escape to the visible
// page (they never close the window) and asks it to print itself.
#include <QWidget>

class QPainter;

namespace tarvik::ui {

class Page : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    virtual void Enter() {}
    virtual void Escape() {}
    // Brings the page up to date with the model after a command.
    virtual void Refresh() {}
    // The sample-data event (code, station, sample) of the measurement.
    virtual void DataChanged(int /*code*/) {}
    // One tick of the collection timer, after the model's.
    virtual void Tick() {}
    // The collection timer starts or stops (a station's collection).
    virtual void CollectionStarted() {}
    virtual void CollectionStopped() {}
    // Puts the focus where the page is worked from (its first control): after a menu
    // command, when the control that had the focus is gone.
    virtual void FocusDefault();
};

}  // namespace tarvik::ui
