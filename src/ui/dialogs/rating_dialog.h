#pragma once
// "Discharge Rating Curve" (dialog 113): the rating curve kept while the program runs, in a
// graph window over its model.
class QWidget;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

bool RunRatingDialog(QWidget* owner, const DialogContext& context);

}  // namespace tarvik::ui
