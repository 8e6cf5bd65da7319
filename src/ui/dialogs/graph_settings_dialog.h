#pragma once
// "Graph Settings" (dialog 135) over its model: the graph the context hands over.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

bool RunGraphSettingsDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
