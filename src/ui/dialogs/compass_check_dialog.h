#pragma once
// "Compass check" (dialog 1037) over its model: the sectors covered and the spread shown live.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

// True only when the check passed.
bool RunCompassCheckDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
