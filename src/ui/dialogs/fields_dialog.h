#pragma once
// "Show Parameter Settings" (dialog 116) over its model: the list of fields and the parameter
// settings page of the one selected.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

bool RunFieldsDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
