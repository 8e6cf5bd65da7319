#pragma once
// A named measurement quantity: code name, unit category, storage and display unit, visibility
// and the display settings that the graph and field dialogs edit.
#include <cstdint>
#include <string>
#include <vector>

#include "components/collection.h"
#include "components/units.h"

namespace tarvik {

inline constexpr std::uint16_t kDefaultFieldCode = 10000;
inline constexpr std::uint32_t kWarningColor = 0xFFFFA500;  // orange
inline constexpr std::uint32_t kAlertColor = 0xFFFF0000;    // red
// Pen colours of the columns by index; four entries bound a field to four columns.
inline constexpr std::uint32_t kColumnPenColors[4] = {0xFF0000FF, 0xFFFF0000, 0xFF008000,
                                                      0xFFFFFF00};
inline constexpr int kMaxFieldColumns = 4;
inline constexpr std::size_t kMaxFieldNameLength = 19;

// Everything AddField is told about a new field.
struct FieldDefinition {
    std::string name;
    std::string title;
    std::uint16_t fieldCode = kDefaultFieldCode;
    std::uint16_t unitCode = 0;
    std::string storageUnit;
    std::string displayUnit;
    int numColumns = 1;
    int precision = 0;
    bool visible = false;
    int drawStyle = 0;
    bool enableWarnings = false;
    double warningLevel = 1.0;
    double alertLevel = 10.0;
    std::uint32_t warningColor = kWarningColor;
    std::uint32_t alertColor = kAlertColor;
};

class CField {
  public:
    CField(std::string name, std::uint16_t fieldCode, std::uint16_t unitCode, bool visible,
           const Unit& storage, const Unit& display);

    const std::string& Name() const { return name_; }
    std::uint16_t FieldCode() const { return fieldCode_; }
    void SetFieldCode(std::uint16_t code) { fieldCode_ = code; }
    std::uint16_t UnitCode() const { return unitCode_; }
    void SetUnitCode(std::uint16_t code) { unitCode_ = code; }
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    const Unit& StorageUnit() const { return *storage_; }
    const Unit& DisplayUnit() const { return *display_; }
    // Takes the unit as it stands, as a saved field does with the settings saved with it.
    void SetDisplayUnit(const Unit& unit) { display_ = &unit; }
    // Shows the field in another unit of its quantity: the manual axis scale, kept in the
    // display unit, is converted with it, so 0 to 3 m becomes 0 to 9.84 ft and not 0 to 3 ft.
    void ChangeDisplayUnit(const Unit& unit);
    const std::string& DisplayUnitName() const { return display_->Name(); }

    // The display settings node ("NumColumns", "Title", "Precision", ...).
    const CollectionPtr& Settings() const { return settings_; }
    void SetSettings(CollectionPtr node) { settings_ = std::move(node); }
    // One node per column ("PenColor", "Title"), in column order.
    std::vector<CollectionPtr>& ColumnSettings() { return columns_; }
    const std::vector<CollectionPtr>& ColumnSettings() const { return columns_; }

    // Read from the settings, with the defaults the descriptor uses when absent.
    int NumColumns() const;
    int Precision() const;
    std::string Title() const;

  private:
    std::string name_;
    std::uint16_t fieldCode_;
    std::uint16_t unitCode_;
    bool visible_;
    const Unit* storage_;
    const Unit* display_;
    CollectionPtr settings_ = Collection::Create();
    std::vector<CollectionPtr> columns_;
};

// Writes the display settings of a new field with their defaults.
void WriteDefaultSettings(Collection& settings, const FieldDefinition& def);
// The column node of column i (pen colour by index, title with the column number when the
// field has two columns or more).
CollectionPtr MakeColumnSettings(const FieldDefinition& def, int column);

}  // namespace tarvik
