#pragma once
// "System Settings" (dialog 110) over its model.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

bool RunSystemSettingsDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
