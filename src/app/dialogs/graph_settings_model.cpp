#include "app/dialogs/graph_settings_model.h"

#include <algorithm>

#include "app/dialogs/dialog_context.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

namespace {

constexpr const char* kNone = "None";

std::uint8_t Byte(int v) {
    return static_cast<std::uint8_t>(v);
}

}  // namespace

GraphSettingsModel::GraphSettingsModel(const DialogContext& context) : context_(context) {
    const Collection* node = context.graph.settings.get();
    const int kind = node ? node->Read<int>("DrawType", 0) : 0;
    const bool cells = kind >= 2;
    const CFieldTable* fields = nullptr;
    if (context.data != nullptr)
        fields = cells ? &std::as_const(*context.data).CellFields()
                       : &std::as_const(*context.data).ProfileFields();
    const auto build = [&](const char* key, const std::vector<std::string>& choices, Axis& axis,
                           std::vector<std::string>& titles) {
        axis.key = key;
        axis.names = {kNone};
        titles = {kNone};
        std::vector<std::string> names = choices;
        // The field shown now stays choosable even where the list leaves it out.
        const std::string current = node ? node->Read<std::string>(key, kNone) : kNone;
        if (current != kNone && std::find(names.begin(), names.end(), current) == names.end())
            names.push_back(current);
        for (const std::string& n : names) {
            const CField* f = fields ? fields->Find(n) : nullptr;
            axis.names.push_back(n);
            titles.push_back(f ? f->Title() : n);
        }
    };
    build("BottomParam", context.graph.bottomChoices, bottom_, view_.bottom);
    build("LeftParam", context.graph.leftChoices, left_, view_.left);
    build("RightParam", context.graph.rightChoices, right_, view_.right);
    view_.legend = {" None", " Top Left", " Top Right", " Bottom Left", " Bottom Right"};
    view_.rightShown = !cells;
}

int GraphSettingsModel::PositionOf(const Axis& axis) const {
    const Collection* node = context_.graph.settings.get();
    const std::string current = node ? node->Read<std::string>(axis.key, kNone) : kNone;
    const auto at = std::find(axis.names.begin(), axis.names.end(), current);
    return at == axis.names.end() ? 0 : static_cast<int>(at - axis.names.begin());
}

GraphSettingsValues GraphSettingsModel::Load() const {
    GraphSettingsValues v;
    v.bottom = PositionOf(bottom_);
    v.left = PositionOf(left_);
    v.right = PositionOf(right_);
    const Collection* node = context_.graph.settings.get();
    if (!node)
        return v;
    v.legend = std::clamp(node->Read<int>("LegendPosition", 0), 0, 4);
    v.grid = node->Read<int>("ShowGrid", 1) != 0;
    v.border = node->Read<int>("ShowBorder", 1) != 0;
    v.background = node->Read<std::uint32_t>("ForeColor", 0xFFFFFFFF);
    v.gridColor = node->Read<std::uint32_t>("GridColor", 0xFFDCDCDC);
    v.text = node->Read<std::uint32_t>("TextColor", 0xFF000000);
    v.legendColor = node->Read<std::uint32_t>("LegendColor", 0xFFFFFFFF);
    return v;
}

SaveResult GraphSettingsModel::Save(const GraphSettingsValues& values) {
    Collection* node = context_.graph.settings.get();
    if (!node)
        return std::nullopt;
    const auto name = [](const Axis& axis, int position) {
        return position > 0 && position < static_cast<int>(axis.names.size())
                   ? axis.names[static_cast<std::size_t>(position)]
                   : std::string(kNone);
    };
    node->SetItem("BottomParam", Variant(name(bottom_, values.bottom)));
    node->SetItem("LeftParam", Variant(name(left_, values.left)));
    // A cell graph has no right axis: what it holds stays.
    if (view_.rightShown)
        node->SetItem("RightParam", Variant(name(right_, values.right)));
    node->SetItem("LegendPosition", Variant(Byte(std::clamp(values.legend, 0, 4))));
    node->SetItem("ShowGrid", Variant(Byte(values.grid ? 1 : 0)));
    node->SetItem("ShowBorder", Variant(Byte(values.border ? 1 : 0)));
    node->SetItem("ForeColor", Variant(values.background));
    node->SetItem("GridColor", Variant(values.gridColor));
    node->SetItem("TextColor", Variant(values.text));
    node->SetItem("LegendColor", Variant(values.legendColor));
    return std::nullopt;
}

}  // namespace tarvik
