#pragma once
// "Set Scale" (dialog 134) over its model: the scale of the field the context names.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

bool RunScaleDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
