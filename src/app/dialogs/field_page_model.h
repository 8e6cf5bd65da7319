#pragma once
// The parameter settings page without its window: every display setting of one field (unit,
// decimals, scale, drawing styles, colours, warning levels, title), written into the field's
// settings on Apply. Colours chosen on the swatches are values like the others: nothing is
// stored before Apply has checked them all.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs/scale_model.h"
#include "components/field_problem.h"

namespace tarvik {

class CField;
struct DialogContext;

enum FieldPageControl : int {
    kFieldUnitsCombo = 1006,
    kFieldDecimalsEdit = 1025,
    kFieldAutoRadio = 1018,
    kFieldManualRadio = 1017,
    kFieldLinesCheck = 1015,
    kFieldSmoothCheck = 1016,
    kFieldLineWidthCombo = 1040,
    kFieldMarkersCheck = 1014,
    kFieldBarsCheck = 1013,
    kFieldArrowsCheck = 1030,
    kFieldFirstColorSwatch = 1026,  // to 1029, one per component
    kFieldWarningsCheck = 1031,
    kFieldWarningSwatch = 1032,
    kFieldWarningLevelEdit = 1033,
    kFieldAlertLevelEdit = 1034,
    kFieldAlertSwatch = 1035,
    kFieldNameEdit = 1036,
};

inline constexpr int kFieldColorSwatches = 4;

struct FieldPageValues {
    std::string unit;  // the display unit's name; empty for a field without units
    std::string decimals;
    ScaleValues scale;
    bool lines = true;
    bool smooth = true;
    int lineWidth = 0;  // 0 to 2 for widths 1 to 3
    bool markers = false;
    bool bars = false;
    bool arrows = false;
    std::vector<std::uint32_t> colors;  // one per component shown
    bool warnings = false;
    std::string warningLevel;
    std::uint32_t warningColor = 0;
    std::string alertLevel;
    std::uint32_t alertColor = 0;
    std::string title;
    bool operator==(const FieldPageValues&) const = default;
};

struct FieldPageView {
    std::string caption;             // the field's title and " Settings"
    std::vector<std::string> units;  // the unit names offered
    bool unitsEnabled = false;
    int swatches = 0;  // the colour swatches shown
    ScaleView automatic;
};

class FieldPageModel {
  public:
    // The field of the table (0 profile fields, 1 cell fields) and index.
    FieldPageModel(const DialogContext& context, int table, int index);

    const CField* Field() const { return field_; }
    FieldPageValues Load() const;
    FieldPageView View() const;
    // The automatic scale as it would read in the unit chosen on the page, applied or not; in
    // the display unit when the name is none of the field's.
    ScaleView AutomaticScale(std::string_view unit) const;
    // Checks the scale first (as the scale dialog does), then the decimals and the levels;
    // stores what differs from what was loaded.
    SaveResult Save(const FieldPageValues& values);

  private:
    const DialogContext& context_;
    int table_;
    CField* field_;
};

}  // namespace tarvik
