#pragma once
// The frame a graph draws over its picture while it holds the keyboard focus, so a crew
// without a mouse sees where Tab has brought it. Drawn on the screen only, never into the
// picture that is exported or printed.
class QPainter;
class QWidget;

namespace tarvik::graphs {

// Draws the frame `inset` pixels inside the widget when it has the focus.
void DrawFocusFrame(QPainter& painter, const QWidget& widget, int inset = 1);

}  // namespace tarvik::graphs
