#pragma once
// "Sound Speed Correction" (dialog 118) over its model.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

bool RunSoundSpeedDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
