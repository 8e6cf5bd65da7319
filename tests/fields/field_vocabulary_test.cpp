/*
 * Checks which fields a measurement document offers, in what order, and with which units, columns
 * and settings. Apart from the loading test, the tests take a filled document from
 * test::MakeDocument, and each builds its own, so no state passes between them. Fields are
 * examined from two sides: the field tables give titles, units and settings, and the data tables
 * must hold a matching number of columns. Running BuildFieldTables on a filled document shows that
 * fields already present win over the built-in definitions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/orv_data_fixture.h"

namespace tarvik {
namespace {

// Flattens a field table in index order, so that one vector comparison checks order, spelling and
// the absence of extra fields at once.
std::vector<std::string> Names(const CFieldTable& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.Count(); ++i)
        out.push_back(t.At(i).Name());
    return out;
}

// These names are expected in each bottom track mode, in this order. Mode-dependent fields come
// after FlowOnWidth, so a field inserted further up shifts the rest and fails the comparison.
const std::vector<std::string> kProfileNames = {
    "ProfileNumber",    "StationNumber",   "ProfileDate",     "ProfileTime",
    "IsEdge",           "ProfileLocation", "ProfileStart",    "ProfileEnd",
    "IceDepth",         "IceThickness",    "SlushDepth",      "SensorDepth",
    "SurfaceType",      "GageHeight1",     "GageHeight2",     "Pressure",
    "Temperature",      "Heading",         "Pitch",           "Roll",
    "Voltage",          "Noise",           "UserWaterDepth",  "WaterDepth",
    "ValidCells",       "ValidSwCells",    "TotalValidCells", "Area",
    "TopVelocity",      "MiddleVelocity",  "BottomVelocity",  "VelCorrFactor",
    "CorrTopSpeed",     "CorrMiddleSpeed", "CorrBottomSpeed", "CorrMeanVel",
    "CorrMeanSpeed",    "MeanPrfVelocity", "MeanPrfSpeed",    "MeanPrfDirection",
    "DischargeBottom",  "DischargeMiddle", "DischargeTop",    "DischargeTotal",
    "PercentDischarge", "FlowOnWidth"};

TEST(FieldVocabulary, OrderDependsOnTheBottomTrackMode) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        test::InstrumentShape shape;
        shape.bottomTrack = mode;
        auto data = test::MakeDocument(shape);
        auto expected = kProfileNames;
        // The modes add up: mode 0 gives the 46 common names, mode 1 adds three for 49, and mode 2
        // adds the same three and SwPingStatus for 50.
        if (mode != 0)
            expected.insert(expected.end(), {"BtDepth", "BtVelocity", "BtStatus"});
        if (mode == 2)
            expected.push_back("SwPingStatus");
        EXPECT_EQ(Names(data->ProfileFields()), expected);
        EXPECT_EQ(Names(data->CellFields()),
                  (std::vector<std::string>{"Velocity", "Amplitude", "SignalToNoiseRatio", "StdDev",
                                            "Speed", "Direction", "CorrectedSpeed", "CellWidth",
                                            "CellLocation"}));
    }
}

TEST(FieldVocabulary, FieldPropertiesAndColumns) {
    auto data = test::MakeDocument();  // three beams
    const auto& pf = data->ProfileFields();
    struct Case {
        const char* name;
        const char* title;
        int unitCode;
        const char* unit;
        int columns;
        int precision;
        bool visible;
        int style;
        int warnings;
    };
    // The rows cover different column counts: Noise and BtDepth have three columns, CorrMeanVel
    // two. FlowOnWidth has unit code 0 and still the unit cms, so a code of 0 does not imply an
    // empty unit name.
    const Case cases[] = {
        {"ProfileNumber", "Profile No.", 0, "", 1, 0, false, 0, 0},
        {"GageHeight1", "Gauge Height", 1, "m", 1, 2, true, 0, 0},
        {"Pressure", "Pressure", 1201, "dbar", 1, 1, true, 0, 0},
        {"Noise", "Mean Noise", 0, "dB", 3, 1, false, 0, 0},
        {"WaterDepth", "Depth", 1, "m", 1, 2, true, 1, 0},
        {"CorrMeanVel", "True Velocity", 4, "m/s", 2, 1, true, 0, 0},
        {"PercentDischarge", "% Discharge", 9, "%", 1, 1, true, 0, 1},
        {"FlowOnWidth", "Flow/Width", 0, "cms", 1, 1, true, 0, 0},
        {"BtDepth", "BT Depth", 1, "m", 3, 1, false, 1, 0},
        {"SwPingStatus", "SW Status", 0, "", 1, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CField* f = pf.Find(c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Title(), c.title);
        EXPECT_EQ(f->FieldCode(), 10000);
        EXPECT_EQ(f->UnitCode(), c.unitCode);
        EXPECT_EQ(f->StorageUnit().Name(), c.unit);
        EXPECT_EQ(f->DisplayUnitName(), c.unit);
        EXPECT_EQ(f->NumColumns(), c.columns);
        EXPECT_EQ(f->Precision(), c.precision);
        EXPECT_EQ(f->IsVisible(), c.visible);
        EXPECT_EQ(f->Settings()->Item("DrawStyle").ToInt32(), c.style);
        EXPECT_EQ(f->Settings()->Item("EnableWarnings").ToInt32(), c.warnings);
        // The column count has to agree in three places: the field itself, the profile table and
        // the station table.
        EXPECT_EQ(data->Profiles().ColumnsOf(c.name), c.columns);
        EXPECT_EQ(data->StationTable().ColumnsOf(c.name), c.columns);
    }
    EXPECT_EQ(pf.Find("PercentDischarge")->Settings()->Item("WarningLevel"), Variant(8.0));
    EXPECT_EQ(pf.Find("Area")->Settings()->Item("WarningLevel"), Variant(1.0));
    const CField* snr = data->CellFields().Find("SignalToNoiseRatio");
    EXPECT_EQ(snr->Title(), "SNR");
    EXPECT_EQ(snr->NumColumns(), 3);
    // Column settings are indexed from 0 but titled from 1, so index 2 reads "SNR 3".
    EXPECT_EQ(snr->ColumnSettings()[2]->Item("Title").ToText(), "SNR 3");
}

TEST(FieldVocabulary, RebuildKeepsExistingSettingsAndAddsOnlyMissingFields) {
    auto data = test::MakeDocument();
    // The value 9 marks this settings object; a rebuild that replaced it would lose the mark.
    data->ProfileFields().Find("Area")->Settings()->SetItem("PenWidth", Variant(std::uint8_t{9}));
    const int before = data->ProfileFields().Count();
    const int columns = data->Profiles().ColumnCount();
    data->BuildFieldTables(0, 5, 3, 2);
    EXPECT_EQ(data->ProfileFields().Count(), before);
    EXPECT_EQ(data->Profiles().ColumnCount(), columns);
    EXPECT_EQ(data->ProfileFields().Find("Area")->Settings()->Item("PenWidth"),
              Variant(std::uint8_t{9}));
    // A second definition under an existing name is ignored, title included: "Renamed" must not
    // show up, and the table must not gain a second column.
    FieldDefinition again;
    again.name = "ProfileNumber";
    again.title = "Renamed";
    data->AddField(TableKind::Profile, again, 0);
    EXPECT_EQ(data->ProfileFields().Find("ProfileNumber")->Title(), "Profile No.");
    EXPECT_EQ(data->Profiles().ColumnsOf("ProfileNumber"), 1);
}

TEST(FieldVocabulary, UnitSwitchingThereAndBack) {
    auto data = test::MakeDocument();
    data->SetUnitSystem(0);
    EXPECT_EQ(data->SettingsTree()->At("Standard")->Item("UnitSystem"), Variant(std::int16_t{0}));
    const struct {
        const char* field;
        const char* english;
        const char* metric;
    } cases[] = {{"WaterDepth", "ft", "m"},        {"Area", "ft2", "m2"},
                 {"CorrMeanSpeed", "ft/s", "m/s"}, {"DischargeTotal", "cfs", "cms"},
                 {"Temperature", "F", "C"},        {"Heading", "deg", "deg"},
                 {"ProfileNumber", "", ""},        {"Velocity", "ft/s", "m/s"},
                 {"CellLocation", "ft", "m"}};
    // FindField has to cover both tables, as WaterDepth is a profile field and Velocity a cell
    // field. Heading and ProfileNumber keep one unit name in both systems.
    for (const auto& c : cases)
        EXPECT_EQ(data->FindField(c.field)->DisplayUnitName(), c.english) << c.field;
    data->SetUnitSystem(1);
    EXPECT_EQ(data->SettingsTree()->At("Standard")->Item("UnitSystem"), Variant(std::int16_t{1}));
    for (const auto& c : cases) {
        EXPECT_EQ(data->FindField(c.field)->DisplayUnitName(), c.metric) << c.field;
        // After the way there and back the storage unit must be the metric one, the same as the
        // display unit.
        EXPECT_EQ(data->FindField(c.field)->StorageUnit().Name(), c.metric) << c.field;
    }
}

TEST(FieldVocabulary, LoadedFieldKeepsItsStoredColumnsAndSettings) {
    auto data = std::make_unique<COrvProcessedData>();
    auto saved = Collection::Create();
    auto settings = saved->CreateNode("Settings");
    settings->SetItem("Title", Variant("Stored Depth"));
    // The stored setting says four columns while LoadField is passed 1. The argument wins: the
    // field and the table both report 1 below.
    settings->SetItem("NumColumns", Variant(std::int32_t{4}));
    saved->SetItem("UnitCode", Variant(std::int32_t{1}));
    saved->SetItem("IsVisible", Variant(std::uint8_t{1}));
    ASSERT_TRUE(data->LoadField(TableKind::Profile, "WaterDepth", "m", "ft", saved, 1));
    // A second load under the same name is refused, and its display unit m does not replace the ft
    // of the first.
    EXPECT_FALSE(data->LoadField(TableKind::Profile, "WaterDepth", "m", "m", saved, 1));
    const CField* f = data->FindField("WaterDepth");
    EXPECT_EQ(f->Title(), "Stored Depth");
    EXPECT_EQ(f->NumColumns(), 1);
    EXPECT_EQ(f->DisplayUnitName(), "ft");
    EXPECT_TRUE(f->IsVisible());
    EXPECT_EQ(data->Profiles().ColumnsOf("WaterDepth"), 1);
    data->BuildFieldTables(0, 5, 3, 0);
    // Built-in fields are added behind the loaded one, so WaterDepth stays at index 0, although it
    // stands at index 23 in kProfileNames.
    EXPECT_EQ(data->ProfileFields().At(0).Name(), "WaterDepth");
    EXPECT_EQ(data->FindField("WaterDepth")->Title(), "Stored Depth");
}

}  // namespace
}  // namespace tarvik
