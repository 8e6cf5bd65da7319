#pragma once
// The scale section shared by "Set Scale" and the parameter settings page: the automatic and
// manual radios, the automatic values shown above the minimum, maximum and step edits.
#include <QString>

#include "app/dialogs/scale_model.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace tarvik::ui {

class FormBinder;

struct ScaleControls {
    QRadioButton* automatic = nullptr;
    QRadioButton* manual = nullptr;
    QLabel* autoMinimum = nullptr;
    QLabel* autoMaximum = nullptr;
    QLabel* autoStep = nullptr;
    QLineEdit* minimum = nullptr;
    QLineEdit* maximum = nullptr;
    QLineEdit* step = nullptr;
    QGridLayout* grid = nullptr;

    void Bind(FormBinder& form, ScaleValues& values) const;
    void Show(const ScaleView& view) const;
};

// The controls with their numeric ids (the radios' ids differ between the two dialogs).
ScaleControls MakeScaleControls(QWidget* parent, int autoId, int manualId);

}  // namespace tarvik::ui
