#pragma once
// "Velocity Profile Extrapolation" (dialog 120) over its model.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

bool RunExtrapolationDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
