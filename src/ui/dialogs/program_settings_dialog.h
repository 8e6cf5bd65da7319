#pragma once
// "Program Settings" (dialog 112) over its model.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

bool RunProgramSettingsDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
