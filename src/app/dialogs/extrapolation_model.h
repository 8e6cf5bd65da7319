#pragma once
// "Velocity Profile Extrapolation" without its window: the top and bottom extrapolation, the
// discarded cells above the bottom and the shallow-water cell, edited in a draft of the
// measurement's trees and committed with the processing commit; and whether the profile graphs
// draw the extrapolated profile (a program setting).
#include <string>
#include <variant>

#include "app/dialogs/settings_draft.h"
#include "components/collection.h"
#include "components/field_problem.h"
#include "instrument/orv_processing_settings.h"

namespace tarvik {

struct DialogContext;

enum ExtrapolationControl : int {
    kExtrapolationSameRadio = 253,
    kExtrapolationIndependentRadio = 254,
    kTopConstantRadio = 1020,
    kTopPowerRadio = 1023,
    kTopExponentEdit = 240,
    kTopEntireRadio = 1024,
    kTopCellsRadio = 1025,
    kTopCellsEdit = 241,
    kBottomConstantRadio = 1018,
    kBottomPowerRadio = 1021,
    kBottomExponentEdit = 238,
    kBottomEntireRadio = 1019,
    kBottomCellsRadio = 1022,
    kBottomCellsEdit = 239,
    kDiscardCellsRadio = 1016,
    kDiscardPercentRadio = 1017,
    kDiscardCellsEdit = 255,
    kDiscardPercentEdit = 237,
    kShallowWaterCheck = 271,
    kShowOnGraphsCheck = 264,
    kBottomMethodLabel = 250,
    kBottomRangeLabel = 249,
};

// The controls as the operator sees them. A radio pair is the position of its checked button
// (-1 none: a stored choice the pair does not offer, such as "no discard"); texts as typed.
struct ExtrapolationValues {
    int topBottom = 0;  // 0 the bottom follows the top, 1 independent
    int topFit = 1;     // 0 constant, 1 power
    std::string topExponent;
    int topRange = 0;  // 0 entire profile, 1 the first cells
    std::string topCells;
    int bottomFit = 1;
    std::string bottomExponent;
    int bottomRange = 0;
    std::string bottomCells;
    int discard = 1;  // 0 cells, 1 percent of the profile
    std::string discardCells;
    std::string discardPercent;
    bool shallowWater = true;
    bool showOnGraphs = true;
    bool operator==(const ExtrapolationValues&) const = default;
};

// What is enabled, and whether the bottom section's labels are grey.
struct ExtrapolationView {
    bool bottomRadios = false;
    bool topExponent = false;
    bool topCells = false;
    bool bottomExponent = false;
    bool bottomCells = false;
    bool discardCells = false;
    bool discardPercent = false;
    bool shallowWater = false;
    bool bottomLabelsGrey = true;
    bool operator==(const ExtrapolationView&) const = default;
};

class ExtrapolationModel {
  public:
    explicit ExtrapolationModel(const DialogContext& context);

    ExtrapolationValues Load() const;
    ExtrapolationView View(const ExtrapolationValues& values) const;

    // The settings the values give, nothing stored: a text left as loaded keeps its stored
    // value, a changed one is its leading number within the setting's range (exponents 0-1,
    // percent 0-100, the top and bottom cells 1 to the setup's cells, discarded cells 0 to
    // one less). Otherwise the control at fault and its tip.
    std::variant<ExtrapolationSettings, FieldProblem> Edited(
        const ExtrapolationValues& values) const;
    // The values that show these settings, the graph choice kept from `shown`.
    ExtrapolationValues ValuesOf(const ExtrapolationSettings& settings,
                                 const ExtrapolationValues& shown) const;

    // Edited(values) into the draft and committed, then the graph choice stored when changed;
    // the draft and what Load gives then follow what is stored.
    SaveResult Save(const ExtrapolationValues& values);

    // The largest cell count the edits take.
    int MaxCells() const;

  private:
    bool ShowOnGraphs() const;

    const DialogContext& context_;
    SettingsDraft draft_;
};

}  // namespace tarvik
