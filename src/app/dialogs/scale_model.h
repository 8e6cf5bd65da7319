#pragma once
// "Set Scale" without its window: one field's axis scale, automatic or manual, written into the
// field's display settings. The manual scale's texts and their rule are shared with the
// parameter settings page.
#include <optional>
#include <string>

#include "app/field_scale.h"
#include "components/collection.h"
#include "components/field_problem.h"

namespace tarvik {

class CField;
struct DialogContext;

enum ScaleControl : int {
    kScaleAutoRadio = 1014,
    kScaleManualRadio = 1015,
    kScaleMinimumEdit = 1051,
    kScaleMaximumEdit = 1049,
    kScaleStepEdit = 1052,
    kScaleAutoMinimumLabel = 1154,
    kScaleAutoMaximumLabel = 1155,
    kScaleAutoStepLabel = 1050,
};

// The scale as the radios and edits hold it.
struct ScaleValues {
    int mode = 0;  // 0 automatic, 1 manual (the radios in that order)
    std::string minimum;
    std::string maximum;
    std::string step;
    bool operator==(const ScaleValues&) const = default;
};

// The automatic scale shown above the edits; empty texts when the field has none here.
struct ScaleView {
    std::string minimum;
    std::string maximum;
    std::string step;
    bool operator==(const ScaleView&) const = default;
};

ScaleValues LoadScale(const Collection& fieldSettings);
ScaleView AutoScaleView(const std::optional<AxisScale>& automatic);
// The manual scale read and checked in the rules' order, each refusal in an "Invalid value"
// box at the edit concerned; a number too large to hold is refused at its edit.
SaveResult ReadScale(const ScaleValues& values, AxisScale& out);
// Writes the items that differ from what was loaded.
void StoreScale(const ScaleValues& values, const ScaleValues& loaded, const AxisScale& scale,
                Collection& fieldSettings);

class ScaleModel {
  public:
    explicit ScaleModel(const DialogContext& context);

    // The field the dialog is about; none when the context names no field.
    const CField* Field() const { return field_; }
    ScaleValues Load() const;
    ScaleView View() const;
    // Checks the manual values whichever radio is on, then stores "ScaleManualMin",
    // "ScaleManualMax", "ScaleManualStep" and "AutoScale" where they changed.
    SaveResult Save(const ScaleValues& values);

  private:
    const DialogContext& context_;
    CField* field_;
};

}  // namespace tarvik
