#include "app/dialogs/field_page_model.h"

#include <algorithm>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/field_subject.h"
#include "components/text_format.h"
#include "fields/field.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

namespace {

constexpr std::uint32_t kDefaultPenColor = 0xFF008000;
constexpr int kMostDecimals = 9;

bool Flag(const Collection& f, std::string_view key, bool def) {
    return f.Read<int>(key, def ? 1 : 0) != 0;
}

void SetFlag(Collection& f, std::string_view key, bool on) {
    f.SetItem(key, Variant(static_cast<std::uint8_t>(on ? 1 : 0)));
}

// The number of components whose colour the page shows.
int Components(const CField& field) {
    return std::clamp(field.NumColumns(), 1, kFieldColorSwatches);
}

// A component's colour lives in its column node; a field without one keeps "PenColor" itself.
std::uint32_t ComponentColor(const CField& field, int c) {
    const auto& columns = field.ColumnSettings();
    if (static_cast<std::size_t>(c) < columns.size())
        return columns[static_cast<std::size_t>(c)]->Read<std::uint32_t>(
            "PenColor", kColumnPenColors[c % kMaxFieldColumns]);
    return field.Settings()->Read<std::uint32_t>("PenColor", kDefaultPenColor);
}

void SetComponentColor(CField& field, int c, std::uint32_t color) {
    auto& columns = field.ColumnSettings();
    Collection& node = static_cast<std::size_t>(c) < columns.size()
                           ? *columns[static_cast<std::size_t>(c)]
                           : *field.Settings();
    node.SetItem("PenColor", Variant(color));
}

}  // namespace

FieldPageModel::FieldPageModel(const DialogContext& context, int table, int index)
    : context_(context), table_(table), field_(FieldAt(context, table, index)) {}

FieldPageValues FieldPageModel::Load() const {
    FieldPageValues v;
    if (!field_)
        return v;
    const Collection& f = *field_->Settings();
    v.unit = field_->DisplayUnitName();
    v.decimals = Format("%d", field_->Precision());
    v.scale = LoadScale(f);
    v.lines = Flag(f, "DrawLine", true);
    v.smooth = Flag(f, "LineSmoothing", true);
    v.lineWidth = std::clamp(f.Read<int>("PenWidth", 1), 1, 3) - 1;
    v.markers = Flag(f, "DrawDot", false);
    v.bars = Flag(f, "DrawBars", false);
    v.arrows = Flag(f, "DrawArrows", false);
    for (int c = 0; c < Components(*field_); ++c)
        v.colors.push_back(ComponentColor(*field_, c));
    v.warnings = Flag(f, "EnableWarnings", false);
    v.warningLevel = Format("%g", f.Read<double>("WarningLevel", 1.0));
    v.warningColor = f.Read<std::uint32_t>("WarningColor", kWarningColor);
    v.alertLevel = Format("%g", f.Read<double>("AlertLevel", 10.0));
    v.alertColor = f.Read<std::uint32_t>("AlertColor", kAlertColor);
    v.title = f.Read<std::string>("Title", "");
    return v;
}

FieldPageView FieldPageModel::View() const {
    FieldPageView view;
    if (!field_ || context_.data == nullptr)
        return view;
    view.caption = field_->Title() + " Settings";
    if (!field_->DisplayUnitName().empty())
        view.units = FieldUnitNames(context_.data->Units(), *field_);
    view.unitsEnabled = !view.units.empty();
    view.swatches = Components(*field_);
    view.automatic = AutomaticScale(field_->DisplayUnitName());
    return view;
}

ScaleView FieldPageModel::AutomaticScale(std::string_view unit) const {
    if (!field_ || context_.data == nullptr)
        return {};
    const Unit* shown = nullptr;
    if (!unit.empty()) {
        const std::vector<std::string> offered = FieldUnitNames(context_.data->Units(), *field_);
        if (std::find(offered.begin(), offered.end(), unit) != offered.end())
            shown = context_.data->Units().Find(unit);
    }
    return AutoScaleView(
        AutoFieldScale(*context_.data, SubjectScaleTable(context_, table_, *field_), field_->Name(),
                       false, context_.graph.maxComponents, shown));
}

SaveResult FieldPageModel::Save(const FieldPageValues& values) {
    const FieldPageValues loaded = Load();
    if (!field_ || values == loaded)
        return std::nullopt;
    AxisScale scale;
    if (SaveResult problem = ReadScale(values.scale, scale))
        return problem;
    const auto refuse = [](int control, std::string message) {
        return FieldProblem{control, std::move(message), kInvalidValueCaption};
    };
    const std::optional<double> decimals = LeadingFiniteNumber(values.decimals.substr(0, 100));
    if (!decimals || *decimals < 0 || *decimals > kMostDecimals || *decimals != int(*decimals))
        return refuse(kFieldDecimalsEdit,
                      Format("Decimal places are a whole number from 0 to %d.", kMostDecimals));
    const std::optional<double> warning = LeadingFiniteNumber(values.warningLevel.substr(0, 100));
    if (!warning)
        return refuse(kFieldWarningLevelEdit, kNumberTooLargeText);
    const std::optional<double> alert = LeadingFiniteNumber(values.alertLevel.substr(0, 100));
    if (!alert)
        return refuse(kFieldAlertLevelEdit, kNumberTooLargeText);

    Collection& f = *field_->Settings();
    // The unit first: it converts the stored scale, and a scale typed here is in the unit the
    // page shows.
    if (values.unit != loaded.unit && !values.unit.empty()) {
        if (const Unit* unit = context_.data->Units().Find(values.unit))
            field_->ChangeDisplayUnit(*unit);
    }
    StoreScale(values.scale, loaded.scale, scale, f);
    const auto flag = [&](bool now, bool before, std::string_view key) {
        if (now != before)
            SetFlag(f, key, now);
    };
    flag(values.lines, loaded.lines, "DrawLine");
    flag(values.markers, loaded.markers, "DrawDot");
    flag(values.bars, loaded.bars, "DrawBars");
    flag(values.arrows, loaded.arrows, "DrawArrows");
    flag(values.smooth, loaded.smooth, "LineSmoothing");
    if (values.decimals != loaded.decimals)
        f.SetItem("Precision", Variant(static_cast<std::uint8_t>(*decimals)));
    if (values.lineWidth != loaded.lineWidth)
        f.SetItem("PenWidth",
                  Variant(static_cast<std::uint8_t>(std::clamp(values.lineWidth, 0, 2) + 1)));
    flag(values.warnings, loaded.warnings, "EnableWarnings");
    if (values.warningLevel != loaded.warningLevel)
        f.SetItem("WarningLevel", Variant(*warning));
    if (values.alertLevel != loaded.alertLevel)
        f.SetItem("AlertLevel", Variant(*alert));
    if (values.title != loaded.title)
        f.SetItem("Title", Variant(values.title));
    for (std::size_t c = 0; c < values.colors.size() && c < loaded.colors.size(); ++c) {
        if (values.colors[c] != loaded.colors[c])
            SetComponentColor(*field_, static_cast<int>(c), values.colors[c]);
    }
    if (values.warningColor != loaded.warningColor)
        f.SetItem("WarningColor", Variant(values.warningColor));
    if (values.alertColor != loaded.alertColor)
        f.SetItem("AlertColor", Variant(values.alertColor));
    return std::nullopt;
}

}  // namespace tarvik
