// The instrument setup dialogs' commands against orv-sim on a pseudo-terminal: a setup the
// instrument cannot do is refused at its field, an accepted one is written and read back from
// the instrument, nothing is written while collecting, and the shallow-water ping the quality
// check advises measures the next station.
#include <gtest/gtest.h>

#include <vector>

#include "app/dialogs/data_collection_model.h"
#include "app/dialogs/dialog_context.h"
#include "app/dialogs/system_settings_model.h"
#include "export/orv_exporter_values.h"
#include "instrument/orv_system_converter.h"
#include "support/app_workflow_fixture.h"

namespace tarvik {
namespace {

// The setup as the instrument holds it, read through the program's own link.
COrvSystem ReadBack(ILink& link) {
    COrvSystem s;
    COrvSystemConverter converter(s);
    std::vector<std::uint8_t> conf(96), user(256);
    EXPECT_TRUE(link.Wake());
    EXPECT_TRUE(link.ReadStructure("CONF", conf, 3000));
    EXPECT_TRUE(link.ReadStructure("USER", user, 3000));
    EXPECT_TRUE(converter.ReadConf(conf));
    EXPECT_TRUE(converter.ReadUser(user, converter.ConfRecord()));
    return s;
}

struct SimOn {
    explicit SimOn(std::vector<std::string> args) : sim_(std::move(args)) {}
    test::SimProcess sim_;
};

class SetupDialogs : protected SimOn, public test::AppWorkflowSteps {
  protected:
    explicit SetupDialogs(std::vector<std::string> args = {"--speed", "50", "--profiles", "2"})
        : SimOn(std::move(args)) {}
    void SetUp() override {
        ASSERT_TRUE(sim_.Started());
        SetUpApp(sim_.Device());
        app_.Execute("Connect");
        ASSERT_TRUE(app_.IsConnected()) << app_.Communicator().LastError();
        ASSERT_EQ(app_.Window().CurrentTab(), 1);
    }
};

TEST_F(SetupDialogs, ARefusedSetupStaysInTheDialogAndAnAcceptedOneIsWrittenAndReadBack) {
    std::vector<SaveResult> refusals;
    ui_.OnDialog(kDialogSystemSettings, [&](const DialogContext& context) {
        SystemSettingsModel model(context);
        SystemSettingsValues v = model.Load();
        EXPECT_FALSE(model.View().readOnly);
        // The instrument's own limits, as it answered them when connecting.
        v.numberOfCells = "101";
        refusals.push_back(model.FieldEdited(kNumberOfCellsEdit, v));
        refusals.push_back(model.Save(v));
        v.numberOfCells = "15";
        v.cellSize = "0.30";
        v.blanking = "0.30";
        v.coordinateSystem = 0;  // XYZ
        v.shallowWater = 1;
        v.temperatureMode = 0;
        v.userTemperature = "15.5";
        v.salinity = "0.5";
        EXPECT_EQ(model.Save(v), std::nullopt);
        return DialogResult::Ok;
    });
    ui_.OnDialog(kDialogDataCollection, [&](const DialogContext& context) {
        DataCollectionModel model(context);
        DataCollectionValues v = model.Load();
        v.averagingTime = "1280";
        refusals.push_back(model.Save(v));
        v.averagingTime = "60";
        v.outputFile = "BANK";
        EXPECT_EQ(model.Save(v), std::nullopt);
        return DialogResult::Ok;
    });
    ui_.messages.clear();
    ASSERT_EQ(app_.Run("ShowSystemSettingsDialog").status, CommandStatus::Done);
    ASSERT_EQ(app_.Run("ShowDataCollectionDialog").status, CommandStatus::Done);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
    const FieldProblem cells{kNumberOfCellsEdit, "Number of cells should be between 1 and 100."};
    EXPECT_EQ(refusals, (std::vector<SaveResult>{
                            cells, cells, FieldProblem{kAveragingTimeEdit, kAveragingTimeRule}}));

    // The Connection page is shown again with the new range.
    EXPECT_EQ(ui_.page, "html:Connection.htm");
    EXPECT_NE(app_.System().ProfilingRangeText().find("15 x 0.30 m Cells"), std::string::npos)
        << app_.System().ProfilingRangeText();

    const COrvSystem held = ReadBack(*app_.Communicator().Link());
    EXPECT_EQ(held.NumberOfCells(), 15);
    EXPECT_EQ(held.CellSizeInCm(), 30);
    EXPECT_EQ(held.BlankingDistanceInCm(), 30);
    EXPECT_EQ(held.CoordinateSystem(), 1);
    EXPECT_EQ(held.BottomTrack(), 2);
    EXPECT_EQ(held.TemperatureMode(), 0);
    EXPECT_NEAR(held.UserTemperature(), 15.5, 1e-9);
    EXPECT_NEAR(held.UserSalinity(), 0.5, 1e-9);
    EXPECT_EQ(held.ProfilesPerBurst(), 12);
    EXPECT_EQ(held.AveragingInterval(), 5);
    EXPECT_EQ(held.ProfilingInterval(), 5);
    EXPECT_EQ(held.DeploymentName(), "BANK");
}

TEST_F(SetupDialogs, WhileCollectingNothingIsWrittenToTheInstrument) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    EnterAt(5.0);
    ASSERT_EQ(Stage(), 5);
    ASSERT_TRUE(app_.Communicator().Collecting());
    const long before = sim_.RecordsSent();
    app_.Window().TabClicked(1);
    bool readOnly = false;
    ui_.OnDialog(kDialogSystemSettings, [&](const DialogContext& context) {
        SystemSettingsModel model(context);
        SystemSettingsValues v = model.Load();
        readOnly = model.View().readOnly;
        v.numberOfCells = "20";
        EXPECT_EQ(model.Save(v), std::nullopt);  // OK only closes
        return DialogResult::Ok;
    });
    ui_.messages.clear();
    EXPECT_EQ(app_.Run("ShowSystemSettingsDialog").status, CommandStatus::Done);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
    EXPECT_EQ(app_.System().NumberOfCells(), 10);
    // The collection goes on, and the communicator itself refuses a write meanwhile.
    EXPECT_NE(sim_.Control("status").find("state=collecting"), std::string::npos);
    EXPECT_FALSE(app_.Communicator().WriteSetup(nullptr));
    EXPECT_EQ(app_.Communicator().LastError(), kSetupWhileCollecting);
    EXPECT_TRUE(
        test::WaitUntil([&] { return sim_.RecordsSent() > before; }, std::chrono::seconds(30)));
    EXPECT_NE(sim_.Control("status").find("state=collecting"), std::string::npos);
    app_.Execute("ShowResultsPage");
    Collect();
    EXPECT_EQ(Stage(), 3);
}

// At the bank of the parabolic river, in 0.34 m of water, the regular cells find no water.
class ShallowBank : public SetupDialogs {
  protected:
    ShallowBank()
        : SetupDialogs({"--speed", "50", "--profiles", "2", "--seed", "5", "--river",
                        test::DataPath("rivers/parabolic_river.json").string(), "--position",
                        "1.2"}) {}
};

TEST_F(ShallowBank, TheShallowWaterPingTheCheckAdvisesMeasuresTheStationAgain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    ASSERT_NO_FATAL_FAILURE(Station(1.2));
    const auto noVelocityAt = [this](int station) {
        for (const QualityFinding& f : app_.Findings())
            if (f.code == "NoVelocity" && f.station == station)
                return f.message;
        return std::string();
    };
    const std::string advice = noVelocityAt(1);
    EXPECT_NE(advice.find("shallow-water ping"), std::string::npos) << advice;
    ui_.QueueAnswer(MessageAnswer::Yes);  // repeat it
    Escape();
    ASSERT_EQ(Stage(), 2);

    // Only the start edge is recorded: the profiling setup may still change, and the edge's
    // empty cell tables follow it.
    app_.Window().TabClicked(1);
    const auto setShallowWater = [](bool expectLocked) {
        return [expectLocked](const DialogContext& context) {
            SystemSettingsModel model(context);
            SystemSettingsValues v = model.Load();
            EXPECT_EQ(model.View().profilingLocked, expectLocked);
            EXPECT_EQ(model.View().shallowWaterEnabled, !expectLocked);
            v.shallowWater = expectLocked ? 0 : 1;
            v.numberOfCells = "12";
            EXPECT_EQ(model.Save(v), std::nullopt);
            return DialogResult::Ok;
        };
    };
    ui_.OnDialog(kDialogSystemSettings, setShallowWater(false));
    ui_.messages.clear();
    ASSERT_EQ(app_.Run("ShowSystemSettingsDialog").status, CommandStatus::Done);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
    EXPECT_EQ(ReadBack(*app_.Communicator().Link()).BottomTrack(), 2);
    EXPECT_EQ(app_.Data().RawCells(0).Rows(), 13u);  // the shallow-water cell and 12 cells

    app_.Execute("ShowResultsPage");
    ASSERT_EQ(Stage(), 2);
    ASSERT_NO_FATAL_FAILURE(Station(1.2));
    EXPECT_EQ(noVelocityAt(1), "");
    const auto results = [this] {
        const ExportStations s(app_.Data());
        return std::vector<std::optional<double>>{
            s.Column("ValidSwCells", ExportUnit::Storage).At(1),
            s.Column("CorrMeanSpeed", ExportUnit::Storage).At(1),
            s.Column("StationDischarge", ExportUnit::Storage).At(1)};
    };
    const auto measured = results();
    EXPECT_EQ(measured[0], 1.0);
    EXPECT_TRUE(measured[1].has_value());
    Enter();  // accept
    ASSERT_EQ(Stage(), 2);

    // With a station recorded, its cells would be read with another setup: the profiling
    // setup stays, and what the station measured with it stays too.
    app_.Window().TabClicked(1);
    ui_.OnDialog(kDialogSystemSettings, setShallowWater(true));
    ASSERT_EQ(app_.Run("ShowSystemSettingsDialog").status, CommandStatus::Done);
    EXPECT_EQ(app_.System().BottomTrack(), 2);
    EXPECT_EQ(app_.System().NumberOfCells(), 12);
    app_.Data().ReprocessAll();
    EXPECT_EQ(results(), measured);
}

}  // namespace
}  // namespace tarvik
