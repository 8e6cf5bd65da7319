#pragma once
// The parameter settings page (132): the controls of one field's display settings, in the
// sections "Values", "Scaling", "Display", "Colors" and "Warnings and Alerts", bound to the
// page model's values. "Show Parameter Settings" shows it for the field selected.
#include <array>
#include <cstdint>

#include "app/dialogs/field_page_model.h"
#include "ui/dialogs/scale_controls.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace tarvik::ui {

class ColorSwatch;
class FormBinder;

class FieldPage {
  public:
    explicit FieldPage(QWidget* parent);

    QGroupBox* Box() const { return box_; }
    void Bind(FormBinder& form);
    FieldPageValues& Values() { return values_; }
    // The model's values and view into the controls (inside the form's loading guard).
    void Show(const FieldPageValues& values, const FieldPageView& view, FormBinder& form);
    // The values as the controls hold them.
    const FieldPageValues& Read(FormBinder& form);
    QComboBox* UnitsCombo() const { return units_; }
    // The automatic scale shown above the manual edits.
    void ShowAutomatic(const ScaleView& automatic) const { scale_.Show(automatic); }

  private:
    QGroupBox* box_;
    QComboBox* units_;
    QLineEdit* decimals_;
    ScaleControls scale_;
    QCheckBox* lines_;
    QCheckBox* smooth_;
    QComboBox* width_;
    QCheckBox* markers_;
    QCheckBox* bars_;
    QCheckBox* arrows_;
    std::array<ColorSwatch*, kFieldColorSwatches> swatches_{};
    QCheckBox* warnings_;
    QLineEdit* warningLevel_;
    ColorSwatch* warningColor_;
    QLineEdit* alertLevel_;
    ColorSwatch* alertColor_;
    QLineEdit* name_;
    FieldPageValues values_;
    std::array<std::uint32_t, kFieldColorSwatches> colors_{};
    int shownColors_ = 0;
};

}  // namespace tarvik::ui
