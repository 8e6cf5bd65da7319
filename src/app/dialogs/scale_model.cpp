#include "app/dialogs/scale_model.h"

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/field_subject.h"
#include "components/text_format.h"
#include "fields/field.h"

namespace tarvik {

namespace {

std::string Shown(double v) {
    return Format("%g", v);
}

}  // namespace

ScaleValues LoadScale(const Collection& f) {
    ScaleValues v;
    v.mode = f.Read<int>("AutoScale", 1) != 0 ? 0 : 1;
    v.minimum = Shown(f.Read<double>("ScaleManualMin", 0.0));
    v.maximum = Shown(f.Read<double>("ScaleManualMax", 10.0));
    v.step = Shown(f.Read<double>("ScaleManualStep", 1.0));
    return v;
}

ScaleView AutoScaleView(const std::optional<AxisScale>& automatic) {
    if (!automatic)
        return {};
    return {Shown(automatic->minimum), Shown(automatic->maximum), Shown(automatic->step)};
}

SaveResult ReadScale(const ScaleValues& values, AxisScale& out) {
    const auto refuse = [](int control, std::string message) {
        return FieldProblem{control, std::move(message), kInvalidValueCaption};
    };
    const std::optional<double> lo = LeadingFiniteNumber(values.minimum.substr(0, 100));
    const std::optional<double> hi = LeadingFiniteNumber(values.maximum.substr(0, 100));
    const std::optional<double> step = LeadingFiniteNumber(values.step.substr(0, 100));
    if (!lo)
        return refuse(kScaleMinimumEdit, kNumberTooLargeText);
    if (!hi)
        return refuse(kScaleMaximumEdit, kNumberTooLargeText);
    if (!step)
        return refuse(kScaleStepEdit, kNumberTooLargeText);
    if (const std::optional<std::string> why = ScaleRefusal(*lo, *hi, *step))
        return refuse(*why == kMaximumAboveMinimumText ? kScaleMaximumEdit : kScaleStepEdit, *why);
    out = AxisScale{*lo, *hi, *step};
    return std::nullopt;
}

void StoreScale(const ScaleValues& values, const ScaleValues& loaded, const AxisScale& scale,
                Collection& f) {
    // A text as loaded keeps the stored number, which "%g" may have rounded.
    if (values.minimum != loaded.minimum)
        f.SetItem("ScaleManualMin", Variant(scale.minimum));
    if (values.maximum != loaded.maximum)
        f.SetItem("ScaleManualMax", Variant(scale.maximum));
    if (values.step != loaded.step)
        f.SetItem("ScaleManualStep", Variant(scale.step));
    if (values.mode != loaded.mode)
        f.SetItem("AutoScale", Variant(static_cast<std::uint8_t>(values.mode == 0 ? 1 : 0)));
}

ScaleModel::ScaleModel(const DialogContext& context)
    : context_(context), field_(SubjectField(context)) {}

ScaleValues ScaleModel::Load() const {
    return field_ ? LoadScale(*field_->Settings()) : ScaleValues{};
}

ScaleView ScaleModel::View() const {
    if (!field_ || context_.data == nullptr)
        return {};
    return AutoScaleView(
        AutoFieldScale(*context_.data, SubjectScaleTable(context_, context_.table, *field_),
                       field_->Name(), context_.graph.bottomAxis, context_.graph.maxComponents));
}

SaveResult ScaleModel::Save(const ScaleValues& values) {
    if (!field_)
        return std::nullopt;
    AxisScale scale;
    if (SaveResult problem = ReadScale(values, scale))
        return problem;
    StoreScale(values, Load(), scale, *field_->Settings());
    return std::nullopt;
}

}  // namespace tarvik
