#pragma once
// "Azimuth" (dialog 117) over its model: the compass sampled every 100 ms while it runs.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

// True when it closed with a mean, which the context's outcome then holds.
bool RunAzimuthDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
