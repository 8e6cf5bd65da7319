#include "app/dialogs/extrapolation_model.h"

#include <cmath>

#include "app/dialogs/dialog_context.h"
#include "app/known_settings.h"
#include "components/text_format.h"
#include "processing/orv_processed_data.h"

namespace tarvik {
namespace {

constexpr const char* kExtrapolationKeys = "Processing/ProfileExtrapolation";
constexpr std::size_t kLongestText = 100;

std::string ExponentText(double v) {
    return Format("%.6f", v);
}
std::string CellsText(std::uint8_t v) {
    return Format("%u", static_cast<unsigned>(v));
}
std::string PercentText(double v) {
    return Format("%.1f", v);
}

// A radio pair's position as the flag it stands for; none checked keeps the stored flag.
std::uint8_t Flag(int position, std::uint8_t stored) {
    return position < 0 ? stored : static_cast<std::uint8_t>(position == 1 ? 1 : 0);
}
int Position(std::uint8_t flag) {
    return flag == 0 ? 0 : flag == 1 ? 1 : -1;
}

// Reads one edit: its stored value while its text is as loaded, else the text's leading number
// within [min, max] (whole when `whole`). The problem at `control` otherwise.
template <class T>
bool ReadEdit(const std::string& text, const std::string& loadedText, T stored, double min,
              double max, bool whole, int control, const std::string& message, T& out,
              std::optional<FieldProblem>& problem) {
    if (text == loadedText) {
        out = stored;
        return true;
    }
    const std::optional<double> v = LeadingFiniteNumber(text.substr(0, kLongestText));
    if (!v || *v < min || *v > max || (whole && std::trunc(*v) != *v)) {
        problem = FieldProblem{control, message};
        return false;
    }
    out = static_cast<T>(*v);
    return true;
}

// Sets in the node only the keys whose value differs from `stored`, so that a key left as it
// was (or absent, read as its default) stays so.
void StoreChanged(COrvSystem& system, const ExtrapolationSettings& s,
                  const ExtrapolationSettings& stored) {
    if (s == stored)
        return;
    const CollectionPtr node = system.SettingsNode(kExtrapolationKeys);
    const auto set = [&node](const char* key, auto value, auto was) {
        if (value != was)
            node->SetItem(key, Variant(value));
    };
    set("SameTopBottom", s.sameTopBottom, stored.sameTopBottom);
    set("TopFitType", s.topFitType, stored.topFitType);
    set("BottomFitType", s.bottomFitType, stored.bottomFitType);
    set("TopEntireProfile", s.topEntireProfile, stored.topEntireProfile);
    set("BottEntireProfile", s.bottEntireProfile, stored.bottEntireProfile);
    set("TopExponent", s.topExponent, stored.topExponent);
    set("BottomExponent", s.bottomExponent, stored.bottomExponent);
    set("NumBottomCells", s.numBottomCells, stored.numBottomCells);
    set("NumTopCells", s.numTopCells, stored.numTopCells);
    set("DiscardType", s.discardType, stored.discardType);
    set("DiscardCells", s.discardCells, stored.discardCells);
    set("DiscardPercent", s.discardPercent, stored.discardPercent);
    set("UseShallowWater", s.useShallowWater, stored.useShallowWater);
}

CollectionPtr GraphNode(const CollectionPtr& programSettings, bool create) {
    if (!programSettings)
        return nullptr;
    if (create)
        return programSettings->CreateNode("Display")->CreateNode("Profile Extrapolation");
    if (!programSettings->IsNode("Display"))
        return nullptr;
    const CollectionPtr display = programSettings->At("Display");
    return display->IsNode("Profile Extrapolation") ? display->At("Profile Extrapolation")
                                                    : nullptr;
}

}  // namespace

ExtrapolationModel::ExtrapolationModel(const DialogContext& context)
    : context_(context), draft_(*context.system) {}

int ExtrapolationModel::MaxCells() const {
    const int cells = draft_.System().NumberOfCells();
    return cells > 0 && cells < 255 ? cells : 255;
}

bool ExtrapolationModel::ShowOnGraphs() const {
    const CollectionPtr node = GraphNode(context_.programSettings, false);
    return !node || node->Read<int>("ShowOnGraphs", 1) != 0;
}

ExtrapolationValues ExtrapolationModel::ValuesOf(const ExtrapolationSettings& s,
                                                 const ExtrapolationValues& shown) const {
    ExtrapolationValues v;
    v.topBottom = Position(s.sameTopBottom);
    v.topFit = Position(s.topFitType);
    v.topExponent = ExponentText(s.topExponent);
    v.topRange = Position(s.topEntireProfile);
    v.topCells = CellsText(s.numTopCells);
    v.bottomFit = Position(s.bottomFitType);
    v.bottomExponent = ExponentText(s.bottomExponent);
    v.bottomRange = Position(s.bottEntireProfile);
    v.bottomCells = CellsText(s.numBottomCells);
    v.discard = Position(s.discardType);
    v.discardCells = CellsText(s.discardCells);
    v.discardPercent = PercentText(s.discardPercent);
    v.shallowWater = s.useShallowWater != 0;
    v.showOnGraphs = shown.showOnGraphs;
    return v;
}

ExtrapolationValues ExtrapolationModel::Load() const {
    ExtrapolationValues shown;
    shown.showOnGraphs = ShowOnGraphs();
    return ValuesOf(draft_.System().ExtrapolationSettings(), shown);
}

ExtrapolationView ExtrapolationModel::View(const ExtrapolationValues& v) const {
    ExtrapolationView view;
    const bool independent = v.topBottom == 1;
    view.bottomRadios = independent;
    view.topExponent = v.topFit == 1;
    view.topCells = v.topRange == 1;
    view.bottomExponent = independent && v.bottomFit == 1;
    view.bottomCells = independent && v.bottomRange == 1;
    view.discardCells = v.discard != 1;
    view.discardPercent = v.discard == 1;
    // The shallow-water cell exists only with its ping on and the instrument tracking the
    // bottom with it: now, or when a station was measured.
    const COrvSystem& live = *context_.system;
    bool measuredWithPing = live.BottomTrack() == 2;
    if (context_.data != nullptr)
        for (const StationEntry& s : context_.data->Stations())
            measuredWithPing = measuredWithPing || (s.setup && s.setup->ShallowWaterRow());
    view.shallowWater = live.UseSwPing() != 0 && measuredWithPing;
    view.bottomLabelsGrey = !independent;
    return view;
}

std::variant<ExtrapolationSettings, FieldProblem> ExtrapolationModel::Edited(
    const ExtrapolationValues& v) const {
    const ExtrapolationSettings stored = draft_.System().ExtrapolationSettings();
    const ExtrapolationValues loaded = ValuesOf(stored, v);
    ExtrapolationSettings s = stored;
    s.sameTopBottom = Flag(v.topBottom, stored.sameTopBottom);
    s.topFitType = Flag(v.topFit, stored.topFitType);
    s.topEntireProfile = Flag(v.topRange, stored.topEntireProfile);
    // The bottom is kept as shown also while it follows the top.
    s.bottomFitType = Flag(v.bottomFit, stored.bottomFitType);
    s.bottEntireProfile = Flag(v.bottomRange, stored.bottEntireProfile);
    s.discardType = Flag(v.discard, stored.discardType);
    s.useShallowWater = v.shallowWater ? 1 : 0;

    const KnownSetting* exponent = FindKnownSetting(kExtrapolationKeys, "TopExponent");
    const KnownSetting* percent = FindKnownSetting(kExtrapolationKeys, "DiscardPercent");
    const double expMin = exponent ? exponent->min : 0.0;
    const double expMax = exponent ? exponent->max : 1.0;
    const double pctMin = percent ? percent->min : 0.0;
    const double pctMax = percent ? percent->max : 100.0;
    const int cells = MaxCells();
    const std::string exponentTip =
        Format("The exponent is a number from %g to %g.", expMin, expMax);
    const std::string cellsTip =
        Format("The number of cells is a whole number from 1 to %d.", cells);

    std::optional<FieldProblem> problem;
    const bool ok =
        ReadEdit(v.topExponent, loaded.topExponent, stored.topExponent, expMin, expMax, false,
                 kTopExponentEdit, exponentTip, s.topExponent, problem) &&
        ReadEdit(v.topCells, loaded.topCells, stored.numTopCells, 1, cells, true, kTopCellsEdit,
                 cellsTip, s.numTopCells, problem) &&
        ReadEdit(v.bottomExponent, loaded.bottomExponent, stored.bottomExponent, expMin, expMax,
                 false, kBottomExponentEdit, exponentTip, s.bottomExponent, problem) &&
        ReadEdit(v.bottomCells, loaded.bottomCells, stored.numBottomCells, 1, cells, true,
                 kBottomCellsEdit, cellsTip, s.numBottomCells, problem) &&
        // Discarding every cell would leave no profile to extrapolate from.
        ReadEdit(v.discardCells, loaded.discardCells, stored.discardCells, 0, cells - 1, true,
                 kDiscardCellsEdit,
                 Format("The number of discarded cells is a whole number from 0 to %d.", cells - 1),
                 s.discardCells, problem) &&
        ReadEdit(v.discardPercent, loaded.discardPercent, stored.discardPercent, pctMin, pctMax,
                 false, kDiscardPercentEdit,
                 Format("The discarded part is a number from %g to %g %% of the profile.", pctMin,
                        pctMax),
                 s.discardPercent, problem);
    if (!ok)
        return *problem;
    return s;
}

SaveResult ExtrapolationModel::Save(const ExtrapolationValues& values) {
    const auto edited = Edited(values);
    if (const auto* problem = std::get_if<FieldProblem>(&edited))
        return *problem;
    StoreChanged(draft_.System(), std::get<ExtrapolationSettings>(edited),
                 draft_.System().ExtrapolationSettings());
    // Stored before the commit, so that the graphs its event redraws follow the choice.
    if (values.showOnGraphs != ShowOnGraphs()) {
        GraphNode(context_.programSettings, true)
            ->SetItem("ShowOnGraphs", Variant(static_cast<std::uint8_t>(values.showOnGraphs)));
    }
    CommitDraft(context_, draft_);
    return std::nullopt;
}

}  // namespace tarvik
