#pragma once
// "Data Collection Settings" (dialog 111) over its model.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

bool RunDataCollectionDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
