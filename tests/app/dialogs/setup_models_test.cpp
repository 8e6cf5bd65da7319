// The instrument setup dialogs' models on a hand-made instrument: what they show in metric and
// English units, what a typed text stores, the verifier's refusals at their fields, the
// averaging-time edges, and that nothing is stored while the setup is read-only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/dialogs/data_collection_model.h"
#include "app/dialogs/dialog_context.h"
#include "app/dialogs/system_settings_model.h"
#include "components/tree_changes.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

// A 1500 kHz instrument with cells of 15..200 cm, at most 100 cells, 25 cm minimum blanking,
// bottom tracking and a temperature sensor; 10 cells of 20 cm below 25 cm of blanking.
struct Instrument {
    explicit Instrument(bool metric = true) {
        s.SetSystemValue("Conf", "SystemFreq", Variant(std::uint8_t{1}));
        s.SetSystemValue("Conf", "SoftwareVersion", Variant(std::uint8_t{90}));
        s.SetSystemValue("Conf", "TemperatureInstalled", Variant(std::uint8_t{1}));
        s.SetSystemValue("Oper", "MinBlankLengthInCm", Variant(std::uint8_t{25}));
        s.SetCellSizeRangeInCm(15.0, 200.0);
        s.SetMaxNumberOfCells(100);
        s.SetBottomTrackInstalled(1);
        s.SetBottomTrack(1);
        s.SetNumberOfCells(10);
        s.SetCellSizeInCm(20);
        s.SetBlankingDistanceInCm(25);
        s.SetCoordinateSystem(2);
        s.SetTemperatureMode(1);
        s.SetUserTemperature(12.34);
        s.SetUserSalinity(0.0);
        s.SetDeploymentName("RIVER");
        s.SetAveragingInterval(5);
        s.SetProfilingInterval(5);
        s.SetProfilesPerBurst(8);
        s.SetMagneticDeclination(12.345);
        s.SetUnitSystem(metric ? 1 : 0);
        context.system = &s;
        context.unitSystem = metric ? 1 : 0;
        context.programSettings = Collection::Create();
        context.outputFolder = test::TestPath("out");
    }
    // The keys the dialog changed in the live trees.
    std::size_t ChangedSince(const COrvSystem& before) const {
        return TreeChanges(*before.Settings(), *s.Settings()).size() +
               TreeChanges(*before.System(), *s.System()).size();
    }
    COrvSystem s;
    DialogContext context;
};

COrvSystem Copy(const COrvSystem& s) {
    COrvSystem copy;
    copy.CopyFrom(s);
    return copy;
}

TEST(SystemSettingsModel, ShowsAndReadsLengthsAndTemperaturesInEitherUnitSystem) {
    struct Case {
        bool metric;
        int control;
        const char* typed;
        double stored;  // cm, deg C, ppt or cells
    };
    // 1.64 ft is 49.9872 cm: lengths are stored in whole centimetres, the depth to 4 decimals.
    const Case cases[] = {
        {true, kCellSizeEdit, "0.30", 30},
        {false, kCellSizeEdit, "1.64", 50},
        {true, kBlankingEdit, "0.304", 30},
        {false, kBlankingEdit, "1", 30},
        {true, kMaximumDepthEdit, "2.34567", 234.567},
        {false, kMaximumDepthEdit, "10", 304.8},
        {true, kUserTemperatureEdit, "20.5", 20.5},
        {false, kUserTemperatureEdit, "68", 20.0},
        {false, kSalinityEdit, "35", 35.0},
        {true, kNumberOfCellsEdit, "12.9 cells", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.metric ? " metric" : " English"));
        Instrument i(c.metric);
        SystemSettingsModel model(i.context);
        SystemSettingsValues v = model.Load();
        v.maximumDepth = v.cellSize = v.blanking = v.numberOfCells = v.userTemperature =
            v.salinity = "";
        v = model.Load();
        if (c.control == kCellSizeEdit)
            v.cellSize = c.typed;
        else if (c.control == kBlankingEdit)
            v.blanking = c.typed;
        else if (c.control == kMaximumDepthEdit)
            v.maximumDepth = c.typed;
        else if (c.control == kUserTemperatureEdit)
            v.userTemperature = c.typed;
        else if (c.control == kSalinityEdit)
            v.salinity = c.typed;
        else
            v.numberOfCells = c.typed;
        // Typed into the numbers of Method 2 the depth rule does not choose cells.
        ASSERT_EQ(model.Save(v), std::nullopt);
        const double stored = c.control == kCellSizeEdit          ? i.s.CellSizeInCm()
                              : c.control == kBlankingEdit        ? i.s.BlankingDistanceInCm()
                              : c.control == kMaximumDepthEdit    ? i.s.EstimatedDepth()
                              : c.control == kUserTemperatureEdit ? i.s.UserTemperature()
                              : c.control == kSalinityEdit        ? i.s.UserSalinity()
                                                                  : i.s.NumberOfCells();
        EXPECT_NEAR(stored, c.stored, 1e-9);
    }

    // What is shown, with the labels of the unit system.
    Instrument feet(false);
    feet.s.SetEstimatedDepth(500.0);
    SystemSettingsModel english(feet.context);
    const SystemSettingsValues shown = english.Load();
    EXPECT_EQ(shown.maximumDepth, "16.40");  // 16.4042 ft rounded to the thousandth: 16.404
    EXPECT_EQ(shown.cellSize, "0.66");       // 0.656168
    EXPECT_EQ(shown.blanking, "0.82");       // 0.82021
    EXPECT_EQ(shown.userTemperature, "54.21");
    EXPECT_EQ(shown.coordinateSystem, 1);  // ENU
    EXPECT_EQ(shown.temperatureMode, 1);
    const SystemSettingsView view = english.View();
    EXPECT_EQ(view.maximumDepthLabel, "Maximum depth (ft)");
    EXPECT_EQ(view.cellSizeLabel, "Cell size (ft)");
    EXPECT_EQ(view.blankingLabel, "Blanking distance (ft)");
    EXPECT_EQ(view.temperatureLabel, "User temperature (deg F)");
    EXPECT_EQ(view.rangeHeading, "   Profiling Range - " + feet.s.RangeText());
    EXPECT_NE(view.rangeHeading.find(" ft to "), std::string::npos);
    EXPECT_EQ(SystemSettingsModel(Instrument(true).context).View().temperatureLabel,
              "User temperature (deg C)");
}

TEST(SystemSettingsModel, OkOnWhatWasShownStoresNothingFromTheRoundedTexts) {
    for (bool metric : {true, false}) {
        SCOPED_TRACE(metric ? "metric" : "English");
        Instrument i(metric);
        i.s.SetEstimatedDepth(234.5678);
        const COrvSystem before = Copy(i.s);
        SystemSettingsModel model(i.context);
        EXPECT_EQ(model.Save(model.Load()), std::nullopt);
        // 12.34 deg C is shown as 54.21 deg F, which would read back as 12.3389.
        EXPECT_EQ(i.ChangedSince(before), 0u);
        EXPECT_EQ(i.s.UserTemperature(), 12.34);
    }
}

TEST(SystemSettingsModel, AMaximumDepthChoosesTheCellsWhenItsEditingIsFinished) {
    Instrument i;
    SystemSettingsModel model(i.context);
    SystemSettingsValues v = model.Load();
    v.maximumDepth = "5";
    EXPECT_EQ(model.FieldEdited(kMaximumDepthEdit, v), std::nullopt);
    // Shown as stored, and the cells of Method 1 shown in Method 2.
    EXPECT_EQ(v.maximumDepth, "5.00");
    EXPECT_EQ(v.numberOfCells, "25");
    EXPECT_EQ(v.cellSize, "0.20");
    EXPECT_EQ(v.blanking, "0.25");
    EXPECT_NE(model.View().rangeHeading.find("to 5.35 m"), std::string::npos)
        << model.View().rangeHeading;
    // A cell count typed after it is what OK stores; nothing reached the live trees before.
    EXPECT_EQ(i.s.NumberOfCells(), 10);
    v.numberOfCells = "22";
    EXPECT_EQ(model.Save(v), std::nullopt);
    EXPECT_EQ(i.s.NumberOfCells(), 22);
    EXPECT_EQ(i.s.CellSizeInCm(), 20);
    EXPECT_EQ(i.s.EstimatedDepth(), 500.0);

    // A depth beyond the instrument's range is the verifier's to refuse, and chooses nothing.
    Instrument deep;
    SystemSettingsModel refusing(deep.context);
    SystemSettingsValues d = refusing.Load();
    d.maximumDepth = "30";
    const SaveResult problem = refusing.FieldEdited(kMaximumDepthEdit, d);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->control, kMaximumDepthEdit);
    EXPECT_EQ(problem->message, "Maximum depth should be in\nthe range of  0.00 to 24.00 m.");
    EXPECT_EQ(d.maximumDepth, "30");  // kept as typed
    EXPECT_EQ(d.numberOfCells, "10");
}

TEST(SystemSettingsModel, OkStopsAtTheFirstFieldTheInstrumentCannotDo) {
    struct Case {
        const char* name;
        void (*edit)(SystemSettingsValues&);
        int control;
        std::string message;
    };
    const Case cases[] = {
        // Wider than 16 bits: 65546 is not read as 10 cells.
        {"cells wrap", [](SystemSettingsValues& v) { v.numberOfCells = "65546"; },
         kNumberOfCellsEdit, "Number of cells should be between 1 and 100."},
        {"cells above the instrument's maximum",
         [](SystemSettingsValues& v) { v.numberOfCells = "101"; }, kNumberOfCellsEdit,
         "Number of cells should be between 1 and 100."},
        {"cells overflow", [](SystemSettingsValues& v) { v.numberOfCells = "1e999"; },
         kNumberOfCellsEdit, "Number of cells should be between 1 and 100."},
        {"cell size", [](SystemSettingsValues& v) { v.cellSize = "0.1"; }, kCellSizeEdit,
         "Cell size should be in\nthe range of  0.15 to  2.00 m."},
        {"blanking", [](SystemSettingsValues& v) { v.blanking = "0.1"; }, kBlankingEdit,
         "Blanking distance should be in\nthe range of  0.25 to 23.85 m."},
        {"range",
         [](SystemSettingsValues& v) {
             v.numberOfCells = "100";
             v.cellSize = "0.5";
         },
         kNumberOfCellsEdit,
         "The profiling parameters significantly exceed the maximum range of this system (25.0 "
         "m). Please reduce the current range (50.5 m) by changing the number of cells, cell "
         "size or blanking distance."},
        {"temperature", [](SystemSettingsValues& v) { v.userTemperature = "51"; },
         kUserTemperatureEdit, "Water Temperature should be in the range of  -5.0 to  50.0 deg C."},
        {"salinity", [](SystemSettingsValues& v) { v.salinity = "61"; }, kSalinityEdit,
         "Water salinity should be in the range of 0 to 60."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Instrument i;
        const COrvSystem before = Copy(i.s);
        SystemSettingsModel model(i.context);
        SystemSettingsValues v = model.Load();
        c.edit(v);
        EXPECT_EQ(model.Save(v), (FieldProblem{c.control, c.message}));
        EXPECT_EQ(i.ChangedSince(before), 0u);
    }
}

TEST(SystemSettingsModel, TemperatureModeAndShallowWaterFollowTheInstrument) {
    // Measured without a sensor is the verifier's to refuse.
    Instrument bare;
    bare.s.SetSystemValue("Conf", "TemperatureInstalled", Variant(std::uint8_t{0}));
    bare.s.SetTemperatureMode(0);
    SystemSettingsModel model(bare.context);
    SystemSettingsValues v = model.Load();
    EXPECT_EQ(v.temperatureMode, 0);
    v.temperatureMode = 1;
    EXPECT_EQ(model.Save(v), (FieldProblem{kTemperatureModeCombo,
                                           "Temperature Mode can only be set to NO for "
                                           "systems without a temperature sensor."}));
    EXPECT_EQ(bare.s.TemperatureMode(), 0);

    // Shallow water YES is bottom-track mode 2; NO goes back to plain bottom tracking.
    struct Case {
        int installed, firmware, before, chosen, after;
        bool enabled;
    };
    const Case cases[] = {
        {1, 90, 1, 1, 2, true},  {1, 90, 2, 0, 1, true},  {1, 90, 0, 0, 0, true},
        {1, 89, 2, 1, 2, false}, {0, 90, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before * 10 + c.chosen);
        Instrument i;
        i.s.SetBottomTrackInstalled(static_cast<std::uint8_t>(c.installed));
        i.s.SetSystemValue("Conf", "SoftwareVersion", Variant(std::uint8_t(c.firmware)));
        i.s.SetBottomTrack(static_cast<std::uint8_t>(c.before));
        SystemSettingsModel m(i.context);
        EXPECT_EQ(m.View().shallowWaterEnabled, c.enabled);
        SystemSettingsValues shown = m.Load();
        EXPECT_EQ(shown.shallowWater, c.installed != 0 && c.before == 2 ? 1 : 0);
        shown.shallowWater = c.chosen;
        EXPECT_EQ(m.Save(shown), std::nullopt);
        EXPECT_EQ(i.s.BottomTrack(), c.after);
    }
}

TEST(SetupModels, ReadOnlyWhileCollectingOrForAStoredMeasurementStoreNothing) {
    for (bool collecting : {true, false}) {
        SCOPED_TRACE(collecting ? "collecting" : "stored");
        Instrument i;
        if (collecting)
            i.s.SetPlayStatus(1);
        else
            i.s.SetFileStatus(1);
        const COrvSystem before = Copy(i.s);

        SystemSettingsModel system(i.context);
        SystemSettingsValues v = system.Load();
        EXPECT_EQ(v.maximumDepth, "--");
        EXPECT_TRUE(system.View().readOnly);
        EXPECT_FALSE(system.View().shallowWaterEnabled);
        EXPECT_EQ(system.View().note, collecting
                                          ? "Data collection is running: the setup is shown "
                                            "read-only, and OK closes without writing to the "
                                            "instrument."
                                          : "A stored measurement: its setup is shown read-only, "
                                            "as it was recorded.");
        v.numberOfCells = "20";
        v.shallowWater = 1;
        EXPECT_EQ(system.FieldEdited(kNumberOfCellsEdit, v), std::nullopt);
        EXPECT_EQ(system.Save(v), std::nullopt);

        DataCollectionModel collection(i.context);
        DataCollectionValues d = collection.Load();
        EXPECT_TRUE(collection.View(d).readOnly);
        d.averagingTime = "60";
        d.outputFile = "NEW";
        d.outputFolder = test::TestPath("elsewhere").string();
        EXPECT_EQ(collection.Save(d), std::nullopt);
        EXPECT_EQ(i.ChangedSince(before), 0u);
        EXPECT_FALSE(std::filesystem::exists(test::TestPath("elsewhere")));
        EXPECT_FALSE(i.context.programSettings->Has("Measurement"));
    }
}

TEST(DataCollectionModel, AveragingTimeIsAWholeNumberOfProfilesTheInstrumentCanCount) {
    struct Case {
        const char* typed;
        int profiles;  // 0: refused
    };
    const Case cases[] = {
        {"5", 1}, {"60", 12},  {"1275", 255}, {"60 s", 12}, {"4", 0},   {"0", 0},
        {"7", 0}, {"1280", 0}, {"12.5", 0},   {"-5", 0},    {"abc", 0}, {"1e999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Instrument i;
        i.s.SetAveragingInterval(10);
        const COrvSystem before = Copy(i.s);
        DataCollectionModel model(i.context);
        DataCollectionValues v = model.Load();
        EXPECT_EQ(v.averagingTime, "80");  // 8 profiles of 10 s, as stored
        v.averagingTime = c.typed;
        const SaveResult problem = model.Save(v);
        if (c.profiles == 0) {
            EXPECT_EQ(problem, (FieldProblem{kAveragingTimeEdit, kAveragingTimeRule}));
            EXPECT_EQ(model.FieldEdited(kAveragingTimeEdit, v), problem);
            EXPECT_EQ(model.View(v).averagingNote, "");
            EXPECT_EQ(i.ChangedSince(before), 0u);
            continue;
        }
        EXPECT_EQ(problem, std::nullopt);
        EXPECT_EQ(model.FieldEdited(kAveragingTimeEdit, v), std::nullopt);
        EXPECT_EQ(i.s.ProfilesPerBurst(), c.profiles);
        EXPECT_EQ(i.s.AveragingInterval(), 5);
        EXPECT_EQ(i.s.ProfilingInterval(), 5);
        EXPECT_EQ(
            model.View(v).averagingNote,
            std::to_string(c.profiles) + (c.profiles == 1 ? " profile" : " profiles") + " of 5 s");
        // Shown again as it was stored: 5 s is not read back as 10 s.
        EXPECT_EQ(DataCollectionModel(i.context).Load().averagingTime,
                  std::to_string(c.profiles * 5));
    }
    // The spin control steps through the multiples within the range.
    EXPECT_EQ(DataCollectionModel::StepAveragingTime("60", 1), "65");
    EXPECT_EQ(DataCollectionModel::StepAveragingTime("62", 1), "65");
    EXPECT_EQ(DataCollectionModel::StepAveragingTime("62", -1), "60");
    EXPECT_EQ(DataCollectionModel::StepAveragingTime("5", -1), "5");
    EXPECT_EQ(DataCollectionModel::StepAveragingTime("1275", 1), "1275");
    EXPECT_EQ(DataCollectionModel::StepAveragingTime("9999", -1), "1275");
}

TEST(DataCollectionModel, StoresWhatChangedAndMakesTheOutputFolder) {
    Instrument i;
    const COrvSystem before = Copy(i.s);
    {
        // As loaded: the hidden declination (12.345 shown as "12.35") is not stored again.
        DataCollectionModel model(i.context);
        EXPECT_EQ(model.Save(model.Load()), std::nullopt);
        EXPECT_EQ(i.ChangedSince(before), 0u);
        EXPECT_TRUE(std::filesystem::is_directory(test::TestPath("out")));
    }
    const std::filesystem::path file = test::TestPath("a-file");
    std::ofstream(file) << "x";
    const struct {
        std::string folder;
        bool accepted;
    } folders[] = {{file.string(), false},
                   {"relative/folder", false},
                   {"", false},
                   {(test::TestPath("new") / "deeper").string(), true}};
    for (const auto& f : folders) {
        SCOPED_TRACE(f.folder);
        DataCollectionModel model(i.context);
        DataCollectionValues v = model.Load();
        v.recordingMethod = 0;
        v.outputFile = "BANK2";
        v.outputFolder = f.folder;
        const SaveResult problem = model.Save(v);
        if (!f.accepted) {
            EXPECT_EQ(problem, (FieldProblem{kOutputFolderEdit, kUnableToCreateDirectory}));
            EXPECT_EQ(i.ChangedSince(before), 0u);
            continue;
        }
        EXPECT_EQ(problem, std::nullopt);
        EXPECT_TRUE(std::filesystem::is_directory(f.folder));
        EXPECT_EQ(i.context.programSettings->CreateNode("Measurement")->Item("OutputFolder"),
                  Variant(f.folder));
        EXPECT_EQ(i.s.DischargeMode(), 0);
        EXPECT_EQ(i.s.DeploymentName(), "BANK2");
        EXPECT_EQ(i.s.MagneticDeclination(), 12.345);
    }

    // The verifier's file-name rule, at the output file.
    DataCollectionModel model(i.context);
    DataCollectionValues v = model.Load();
    v.outputFile = "bank";
    EXPECT_EQ(model.Save(v),
              (FieldProblem{kOutputFileEdit,
                            "The file name can only contain letters (A-Z) or numbers (0-9)."}));
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// Pulse-coherent instruments keep the cell size in millimetres and the intervals in tenths of
// a second: what the dialogs show and store is still metres and seconds.
TEST(SetupModels, PulseCoherentInstrumentsKeepMillimetresAndTenths) {
    Instrument i;
    i.s.SetSystemValue("Setup", "PCMode", Variant(std::uint8_t{1}));
    i.s.SetCellSizeInCm(50);  // mm
    i.s.SetAveragingInterval(50);
    SystemSettingsModel system(i.context);
    SystemSettingsValues v = system.Load();
    EXPECT_EQ(v.cellSize, "0.05");
    v.cellSize = "0.08";
    EXPECT_EQ(system.Save(v), std::nullopt);
    EXPECT_EQ(i.s.CellSizeInCm(), 80);

    DataCollectionModel collection(i.context);
    DataCollectionValues d = collection.Load();
    EXPECT_EQ(d.averagingTime, "40");  // 8 profiles of 5.0 s
    d.averagingTime = "60";
    EXPECT_EQ(collection.Save(d), std::nullopt);
    EXPECT_EQ(i.s.ProfilesPerBurst(), 12);
    EXPECT_EQ(i.s.AveragingInterval(), 50);
    EXPECT_EQ(i.s.ProfilingInterval(), 50);
    EXPECT_EQ(DataCollectionModel(i.context).Load().averagingTime, "60");
}

}  // namespace
}  // namespace tarvik
