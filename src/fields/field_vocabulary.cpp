/*
 * Supplies the built-in field definitions for profiles and for cells from constant tables. Define
 * turns a row into a FieldDefinition, filling in the beam count where the row asks for it, and the
 * two public functions collect the results in table order. The profile list also depends on the
 * bottom track mode. Nothing is registered here: the caller gets plain definitions by value, of
 * the kind CFieldTable::Add accepts, and since that table displays fields in insertion order, the
 * row order matters.
 */
#include "fields/field_vocabulary.h"

namespace tarvik {

namespace {

// Columns: 0 stands for "one per beam".
struct Row {
    // The key for lookups by name. It must be unique within one list, because CFieldTable::Add
    // refuses a second field of the same name.
    const char* name;
    // Display text only, so it may repeat: WaterDepth and CellLocation are both titled Depth.
    const char* title;
    std::uint16_t unitCode;
    // Serves as both storage and display unit, so a new field starts out showing values in the
    // unit they are stored in.
    const char* unit;
    int columns;
    int precision;
    bool visible;
    int drawStyle;
    bool warnings;
};

// Zero can act as the marker because no row needs a fixed count of zero columns.
constexpr int kBeams = 0;

// clang-format off
constexpr Row kProfileRows[] = {
    {"ProfileNumber", "Profile No.", 0, "", 1, 0, false, 0, false},
    {"StationNumber", "Station No.", 0, "", 1, 0, true, 0, false},
    {"ProfileDate", "Profile Date", 0, "", 1, 0, false, 0, false},
    {"ProfileTime", "Profile Time", 0, "", 1, 0, false, 0, false},
    {"IsEdge", "Is Edge", 0, "", 1, 0, false, 0, false},
    {"ProfileLocation", "Location", 1, "m", 1, 1, true, 0, false},
    {"ProfileStart", "ProfileStart", 1, "m", 1, 1, false, 0, false},
    {"ProfileEnd", "ProfileEnd", 1, "m", 1, 1, false, 0, false},
    {"IceDepth", "Ice Depth", 1, "m", 1, 1, true, 0, false},
    {"IceThickness", "Ice Thickness", 1, "m", 1, 1, true, 0, false},
    {"SlushDepth", "Slush Depth", 1, "m", 1, 1, true, 0, false},
    {"SensorDepth", "Sensor Depth", 1, "m", 1, 1, true, 0, false},
    {"SurfaceType", "Surface Type", 0, "", 1, 0, false, 0, false},
    {"GageHeight1", "Gauge Height", 1, "m", 1, 2, true, 0, false},
    {"GageHeight2", "Aux Gauge Height", 1, "m", 1, 2, true, 0, false},
    {"Pressure", "Pressure", 1201, "dbar", 1, 1, true, 0, false},
    {"Temperature", "Temperature", 5, "C", 1, 1, true, 0, false},
    {"Heading", "Heading", 601, "deg", 1, 1, true, 0, false},
    {"Pitch", "Pitch", 601, "deg", 1, 1, true, 0, false},
    {"Roll", "Roll", 601, "deg", 1, 1, true, 0, false},
    {"Voltage", "Voltage", 16, "volts", 1, 1, true, 0, false},
    {"Noise", "Mean Noise", 0, "dB", kBeams, 1, false, 0, false},
    {"UserWaterDepth", "User Depth", 1, "m", 1, 1, true, 1, false},
    {"WaterDepth", "Depth", 1, "m", 1, 2, true, 1, false},
    {"ValidCells", "# Valid Cells", 0, "", 1, 0, false, 0, false},
    {"ValidSwCells", "# Valid SwCells", 0, "", 1, 0, false, 0, false},
    {"TotalValidCells", "Total Valid Cells", 0, "", 1, 0, false, 0, false},
    {"Area", "Area", 2, "m2", 1, 1, true, 0, false},
    {"TopVelocity", "Top Velocity", 4, "m/s", 2, 1, false, 0, false},
    {"MiddleVelocity", "Middle Velocity", 4, "m/s", 2, 1, false, 0, false},
    {"BottomVelocity", "Bottom Velocity", 4, "m/s", 2, 1, false, 0, false},
    {"VelCorrFactor", "Velocity Correction Factor", 0, "", 1, 2, false, 0, false},
    {"CorrTopSpeed", "Normalized Top Speed", 4, "m/s", 1, 1, false, 0, false},
    {"CorrMiddleSpeed", "Normalized Middle Speed", 4, "m/s", 1, 1, false, 0, false},
    {"CorrBottomSpeed", "Normalized Bottom Speed", 4, "m/s", 1, 1, false, 0, false},
    {"CorrMeanVel", "True Velocity", 4, "m/s", 2, 1, true, 0, false},
    {"CorrMeanSpeed", "Normalized Velocity", 4, "m/s", 1, 1, true, 0, false},
    {"MeanPrfVelocity", "Mean Velocity", 4, "m/s", 2, 1, false, 0, false},
    {"MeanPrfSpeed", "Mean Speed", 4, "m/s", 1, 1, false, 0, false},
    {"MeanPrfDirection", "Mean Direction", 601, "deg", 1, 1, false, 0, false},
    {"DischargeBottom", "Bottom Discharge", 17, "cms", 1, 1, true, 0, false},
    {"DischargeMiddle", "Middle Discharge", 17, "cms", 1, 1, true, 0, false},
    {"DischargeTop", "Top Discharge", 17, "cms", 1, 1, true, 0, false},
    {"DischargeTotal", "Total Discharge", 17, "cms", 1, 2, true, 0, false},
    {"PercentDischarge", "% Discharge", 9, "%", 1, 1, true, 0, true},
    {"FlowOnWidth", "Flow/Width", 0, "cms", 1, 1, true, 0, false},
};

// Added for any nonzero bottom track mode. Depth and velocity have a column per beam, while the
// status is a single column.
constexpr Row kBottomTrackRows[] = {
    {"BtDepth", "BT Depth", 1, "m", kBeams, 1, false, 1, false},
    {"BtVelocity", "BT Velocity", 4, "m/s", kBeams, 1, false, 0, false},
    {"BtStatus", "BT Status", 9, "%", 1, 1, false, 0, false},
};

// Kept apart from the other bottom track rows because it is added for mode 2 alone.
constexpr Row kShallowPingRow =
    {"SwPingStatus", "SW Status", 0, "", 1, 0, false, 0, false};

// The first four quantities have one column per beam; the rest have a single column whatever the
// beam count.
constexpr Row kCellRows[] = {
    {"Velocity", "Velocity", 4, "m/s", kBeams, 1, true, 0, false},
    {"Amplitude", "Amplitude", 8, "counts", kBeams, 0, true, 0, false},
    {"SignalToNoiseRatio", "SNR", 0, "dB", kBeams, 1, true, 0, false},
    {"StdDev", "Std Error", 4, "m/s", kBeams, 1, true, 0, false},
    {"Speed", "True Speed", 4, "m/s", 1, 1, true, 0, false},
    {"Direction", "Direction", 601, "deg", 1, 1, true, 0, false},
    {"CorrectedSpeed", "Normalized Speed", 4, "m/s", 1, 1, true, 0, false},
    {"CellWidth", "Cell Width", 1, "m", 1, 1, false, 0, false},
    {"CellLocation", "Depth", 1, "m", 1, 1, true, 1, false},
};
// clang-format on

FieldDefinition Define(const Row& r, int beams) {
    // Members that no row covers keep the defaults of FieldDefinition, among them the field code,
    // the alert level and both colours.
    FieldDefinition d;
    d.name = r.name;
    d.title = r.title;
    d.unitCode = r.unitCode;
    d.storageUnit = r.unit;
    d.displayUnit = r.unit;
    // With three beams, Noise gets three columns while TopVelocity keeps its fixed two. A beam
    // count of zero would leave the per-beam fields without columns, and above four the pen
    // colours start to repeat.
    d.numColumns = r.columns == kBeams ? beams : r.columns;
    d.precision = r.precision;
    d.visible = r.visible;
    d.drawStyle = r.drawStyle;
    d.enableWarnings = r.warnings;
    // The default warning level of 1 is raised to 8 for this field, while the alert level stays at
    // 10. It is also the only row that turns warnings on, so renaming it in the table without
    // changing this test would bring the level back to 1.
    if (d.name == "PercentDischarge")
        d.warningLevel = 8.0;
    return d;
}

}  // namespace

std::vector<FieldDefinition> ProfileFieldVocabulary(int beams, int bottomTrackMode) {
    std::vector<FieldDefinition> out;
    for (const Row& r : kProfileRows)
        out.push_back(Define(r, beams));
    // Mode 0 returns the profile rows alone, and other modes append the three bottom track fields
    // after them, so the positions of the profile fields do not depend on the mode.
    if (bottomTrackMode != 0) {
        for (const Row& r : kBottomTrackRows)
            out.push_back(Define(r, beams));
    }
    // Mode 2 has passed the test above as well, so this field comes last, after the bottom track
    // fields.
    if (bottomTrackMode == 2)
        out.push_back(Define(kShallowPingRow, beams));
    return out;
}

// Takes no bottom track mode, so the list differs between calls only in the column counts of the
// per-beam fields.
std::vector<FieldDefinition> CellFieldVocabulary(int beams) {
    std::vector<FieldDefinition> out;
    for (const Row& r : kCellRows)
        out.push_back(Define(r, beams));
    return out;
}

}  // namespace tarvik
