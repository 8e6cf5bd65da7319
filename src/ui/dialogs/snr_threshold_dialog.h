#pragma once
// "Set SNR Threshold" (dialog 119) over its model.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

bool RunSnrThresholdDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
