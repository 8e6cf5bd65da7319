#include "fields/field.h"

#include "components/text_format.h"

namespace tarvik {

// Only the addresses of the units are stored, so both must outlive the field.
CField::CField(std::string name, std::uint16_t fieldCode, std::uint16_t unitCode, bool visible,
               const Unit& storage, const Unit& display)
    : name_(std::move(name)),
      fieldCode_(fieldCode),
      unitCode_(unitCode),
      visible_(visible),
      storage_(&storage),
      display_(&display) {}

void CField::ChangeDisplayUnit(const Unit& unit) {
    const Unit& from = *display_;
    display_ = &unit;
    if (&from == &unit || from.Scale() == 0.0)
        return;
    Collection& s = *settings_;
    // Only what is stored: an absent key keeps its default in whatever unit is shown.
    for (const char* key : {"ScaleManualMin", "ScaleManualMax"}) {
        if (s.Has(key))
            s.SetItem(key, Variant(UnitCatalogue::Convert(s.Read<double>(key, 0.0), from, unit)));
    }
    // A step is a difference: no offset (degrees Celsius to Fahrenheit).
    if (s.Has("ScaleManualStep"))
        s.SetItem("ScaleManualStep",
                  Variant(s.Read<double>("ScaleManualStep", 1.0) * unit.Scale() / from.Scale()));
}

int CField::NumColumns() const {
    return settings_->Read<std::int32_t>("NumColumns", 1);
}

int CField::Precision() const {
    return settings_->Read<std::int32_t>("Precision", 1);
}

std::string CField::Title() const {
    return settings_->Read<std::string>("Title", name_);
}

void WriteDefaultSettings(Collection& s, const FieldDefinition& def) {
    // The cast keeps the low eight bits, so precision and draw style have to lie within 0 to 255.
    const auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
    s.SetItem("NumColumns", Variant(static_cast<std::int32_t>(def.numColumns)));
    s.SetItem("AutoScale", Variant(u8(1)));
    s.SetItem("DrawLine", Variant(u8(1)));
    s.SetItem("DrawDot", Variant(u8(0)));
    s.SetItem("DrawBars", Variant(u8(0)));
    s.SetItem("DrawArrows", Variant(u8(0)));
    s.SetItem("Title", Variant(def.title));
    s.SetItem("PenWidth", Variant(u8(3)));
    s.SetItem("PenStyle", Variant(u8(0)));
    s.SetItem("Precision", Variant(u8(def.precision)));
    s.SetItem("LineSmoothing", Variant(u8(1)));
    s.SetItem("DrawStyle", Variant(u8(def.drawStyle)));
    s.SetItem("EnableWarnings", Variant(u8(def.enableWarnings ? 1 : 0)));
    s.SetItem("WarningLevel", Variant(def.warningLevel));
    s.SetItem("AlertLevel", Variant(def.alertLevel));
    s.SetItem("WarningColor", Variant(def.warningColor));
    s.SetItem("AlertColor", Variant(def.alertColor));
}

CollectionPtr MakeColumnSettings(const FieldDefinition& def, int column) {
    auto node = Collection::Create();
    // Wraps the index so the colour lookup stays inside the array: column 5 takes the colour of
    // column 1.
    const int colour = column % kMaxFieldColumns;
    node->SetItem("PenColor", Variant(kColumnPenColors[colour]));
    // Numbers shown to the user start at 1, so column 0 of a three-column Velocity field is titled
    // Velocity 1.
    node->SetItem("Title",
                  Variant(def.numColumns < 2 ? def.title : Format("%s %d", def.title, column + 1)));
    return node;
}

}  // namespace tarvik
