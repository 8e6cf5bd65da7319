// The instrument setup dialogs' commands against orv-sim on a pseudo-terminal: a setup the
// instrument cannot do is refused at its field, an accepted one is written and read back from
// the instrument, nothing is written while collecting, and a profiling setup changed between
// stations (the shallow-water ping the quality check advises, other cells) measures the next
// station while those recorded keep what they were measured with, stored and reprocessed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/dialogs/data_collection_model.h"
#include "app/dialogs/dialog_context.h"
#include "app/dialogs/instrument_setup.h"
#include "app/dialogs/system_settings_model.h"
#include "export/orv_exporter_values.h"
#include "file/work_session.h"
#include "instrument/orv_system_converter.h"
#include "processing/processing_pass.h"
#include "support/app_workflow_fixture.h"
#include "support/run_process.h"
#include "support/test_dir.h"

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

// What the crew reads of each station, bit for bit, by its location: its discharge (which
// also follows its neighbours' strips) unless left out, the normalized mean speed, the cells
// and shallow-water cells used, and its cells' normalized speeds and depths.
using StationResults = std::map<double, std::vector<std::optional<double>>>;
StationResults ResultsOf(const COrvProcessedData& data, bool discharge = true) {
    const ExportStations s(data);
    const StationSeries location = s.Column("ProfileLocation", ExportUnit::Storage);
    StationResults out;
    for (int i = 0; i < s.Count(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto& row = out[location.At(k).value_or(-1.0)];
        for (const char* name : {"DischargeTotal", "CorrMeanSpeed", "ValidCells", "ValidSwCells"})
            if (discharge || std::string_view(name) != "DischargeTotal")
                row.push_back(s.Column(name, ExportUnit::Storage).At(k));
        const CColumnTable& cells = data.StationCells(i);
        for (const char* name : {"CorrectedSpeed", "CellLocation"})
            if (const DoubleArray* c = cells.Column(name))
                for (std::size_t r = 0; r < c->Count(); ++r)
                    row.push_back(c->IsValid(r) ? std::optional(c->Value(r)) : std::nullopt);
    }
    return out;
}
// Those of the stations at the locations of `of`.
StationResults Kept(const StationResults& all, const StationResults& of) {
    StationResults out;
    for (const auto& [x, row] : of)
        if (all.count(x) != 0)
            out[x] = all.at(x);
    return out;
}

// The recorded file read again, processed again with a forced pass over every profile, and
// processed by the command-line tool: each gives the results the window showed.
void ExpectStoredResults(const std::string& path, const StationResults& expected) {
    {
        WorkSession session;
        ASSERT_TRUE(session.OpenFile(path));
        EXPECT_EQ(ResultsOf(session.Data()), expected) << "as opened";
        RunProcessingSteps(session.Data(), 0, session.Data().ProfileCount());
        EXPECT_EQ(ResultsOf(session.Data()), expected) << "forced pass";
    }
    const std::string out = test::TestPath("reprocessed.tds").string();
    const auto cli = test::RunProcess(
        {test::BuiltProgram("tools/tarvik-cli/tarvik-cli").string(), "reprocess", path, "-o", out});
    ASSERT_EQ(cli.exit_code, 0) << cli.err;
    WorkSession session;
    ASSERT_TRUE(session.OpenFile(out));
    EXPECT_EQ(ResultsOf(session.Data()), expected) << "tarvik-cli reprocess";
}

// The profiling setup written through the System Settings dialog between stations: editable,
// with the note that it measures the stations to come.
ScriptedUserInterface::DialogScript ChangeProfilingSetup(
    std::function<void(SystemSettingsValues&)> change) {
    return [change](const DialogContext& context) {
        SystemSettingsModel model(context);
        SystemSettingsValues v = model.Load();
        const SystemSettingsView view = model.View();
        EXPECT_FALSE(view.readOnly);
        EXPECT_TRUE(view.shallowWaterEnabled);
        EXPECT_EQ(view.note, kProfilingNextStationNote);
        change(v);
        EXPECT_EQ(model.Save(v), std::nullopt);
        return DialogResult::Ok;
    };
}

TEST_F(ShallowBank, TheShallowWaterPingMeasuresTheNextStationAndLeavesTheEarlierOnes) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    const auto noVelocityAt = [this](int station) {
        for (const QualityFinding& f : app_.Findings())
            if (f.code == "NoVelocity" && f.station == station)
                return f.message;
        return std::string();
    };
    // At the bank the regular cells find no water; further out they do.
    ASSERT_NO_FATAL_FAILURE(Station(1.2));
    EXPECT_NE(noVelocityAt(1).find("shallow-water ping"), std::string::npos);
    Enter();  // accepted all the same
    ASSERT_EQ(Stage(), 2);
    ASSERT_NE(sim_.Control("move 5").find("OK"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(Station(5.0));
    Enter();
    ASSERT_EQ(Stage(), 2);
    const StationResults before = ResultsOf(app_.Data());
    const StationResults measured = ResultsOf(app_.Data(), false);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_GT(before.at(5.0)[2].value_or(0.0), 0.0);  // regular cells used

    app_.Window().TabClicked(1);
    ui_.OnDialog(kDialogSystemSettings,
                 ChangeProfilingSetup([](SystemSettingsValues& v) { v.shallowWater = 1; }));
    ui_.messages.clear();
    ASSERT_EQ(app_.Run("ShowSystemSettingsDialog").status, CommandStatus::Done);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
    EXPECT_EQ(ReadBack(*app_.Communicator().Link()).BottomTrack(), 2);
    EXPECT_EQ(ResultsOf(app_.Data()), before);
    RunProcessingSteps(app_.Data(), 0, app_.Data().ProfileCount());
    EXPECT_EQ(ResultsOf(app_.Data()), before);

    // Back at the bank, between the two stations: the new station sorts in among them.
    app_.Execute("ShowResultsPage");
    ASSERT_EQ(Stage(), 2);
    ASSERT_NE(sim_.Control("move 1.3").find("OK"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(Station(1.3));
    Enter();
    ASSERT_EQ(Stage(), 2);
    const COrvProcessedData& data = app_.Data();
    const StationResults after = ResultsOf(data);
    // A new station narrows its neighbours' strips, and so their discharges; the rest of what
    // they measured stays.
    EXPECT_EQ(Kept(ResultsOf(data, false), before), measured);
    EXPECT_EQ(noVelocityAt(2), "");
    EXPECT_EQ(after.at(1.3)[3], 1.0);  // the new station uses its shallow-water cell
    EXPECT_TRUE(after.at(1.3)[1].has_value());
    EXPECT_GT(after.at(1.3)[0].value_or(0.0), 0.0);
    const StationEntry& added = data.Stations()[2];
    ASSERT_TRUE(added.setup.has_value());
    EXPECT_EQ(added.setup->bottomTrackMode, 2);
    EXPECT_EQ(data.RawCells(added.startProfile).Rows(), 11u);  // the shallow-water cell and 10
    EXPECT_EQ(data.RawCells(data.Stations()[3].startProfile).Rows(), 10u);
    EXPECT_EQ(data.StationCells(2).Rows(), 11u);
    EXPECT_EQ(data.StationCells(3).Rows(), 10u);

    ASSERT_NO_FATAL_FAILURE(ExpectStoredResults(Recording(), after));
}

TEST_F(ShallowBank, ARepeatedStationIsMeasuredWithTheSetupInForceWhenItIsRepeated) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    ASSERT_NO_FATAL_FAILURE(Station(1.2));
    ASSERT_EQ(app_.Data().Stations()[1].setup->bottomTrackMode, 1);
    ui_.QueueAnswer(MessageAnswer::Yes);  // repeat it
    Escape();
    ASSERT_EQ(Stage(), 2);
    app_.Window().TabClicked(1);
    ui_.OnDialog(kDialogSystemSettings, [](const DialogContext& context) {
        SystemSettingsModel model(context);
        SystemSettingsValues v = model.Load();
        EXPECT_FALSE(model.View().readOnly);
        v.shallowWater = 1;
        EXPECT_EQ(model.Save(v), std::nullopt);
        return DialogResult::Ok;
    });
    ASSERT_EQ(app_.Run("ShowSystemSettingsDialog").status, CommandStatus::Done);
    app_.Execute("ShowResultsPage");
    ASSERT_NO_FATAL_FAILURE(Station(1.2));
    Enter();
    ASSERT_EQ(Stage(), 2);
    const COrvProcessedData& data = app_.Data();
    ASSERT_EQ(data.StationCount(), 2);
    ASSERT_TRUE(data.Stations()[1].setup.has_value());
    EXPECT_EQ(data.Stations()[1].setup->bottomTrackMode, 2);
    EXPECT_EQ(data.StationCells(1).Rows(), 11u);
    const StationResults results = ResultsOf(data);
    EXPECT_EQ(results.at(1.2)[3], 1.0);  // measured with its shallow-water cell
    EXPECT_GT(results.at(1.2)[0].value_or(0.0), 0.0);
    for (const QualityFinding& f : app_.Findings())
        EXPECT_FALSE(f.code == "NoVelocity" && f.station == 1) << f.message;
}

TEST_F(SetupDialogs, NewCellsMeasureTheNextStationAndLeaveTheEarlierOnes) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({5.0, 10.0}));
    const StationResults before = ResultsOf(app_.Data());
    const StationResults measured = ResultsOf(app_.Data(), false);
    const double width = app_.Data().StationCells(2).Column("CellWidth")->Value(0);

    app_.Window().TabClicked(1);
    ui_.OnDialog(kDialogSystemSettings, ChangeProfilingSetup([](SystemSettingsValues& v) {
                     v.numberOfCells = "14";
                     v.cellSize = "0.20";
                 }));
    ASSERT_EQ(app_.Run("ShowSystemSettingsDialog").status, CommandStatus::Done);
    EXPECT_EQ(ReadBack(*app_.Communicator().Link()).NumberOfCells(), 14);
    RunProcessingSteps(app_.Data(), 0, app_.Data().ProfileCount());
    EXPECT_EQ(ResultsOf(app_.Data()), before);
    app_.Execute("ShowResultsPage");
    ASSERT_NO_FATAL_FAILURE(Station(15.0));
    Enter();
    ASSERT_EQ(Stage(), 2);

    const COrvProcessedData& data = app_.Data();
    const StationResults after = ResultsOf(data);
    EXPECT_EQ(Kept(ResultsOf(data, false), before), measured);
    EXPECT_EQ(data.StationCells(3).Rows(), 14u);
    EXPECT_EQ(data.StationCells(2).Rows(), 10u);
    EXPECT_NEAR(data.StationCells(3).Column("CellWidth")->Value(0), 0.20, 1e-9);
    EXPECT_EQ(data.StationCells(2).Column("CellWidth")->Value(0), width);
    ASSERT_NO_FATAL_FAILURE(ExpectStoredResults(Recording(), after));
}

}  // namespace
}  // namespace tarvik
