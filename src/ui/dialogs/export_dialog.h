#pragma once
// "Select export options" (dialog 138) over its model.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

bool RunExportDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
