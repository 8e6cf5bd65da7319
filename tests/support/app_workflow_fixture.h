#pragma once
// The Application with a scripted user interface, and the operator's steps through the station
// workflow; against the instrument simulator on a pseudo-terminal here, against the instrument
// in this process in support/in_memory_workflow_fixture.h. Every wait is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/scripted_user_interface.h"
#include "file/work_session.h"
#include "support/sim_process.h"
#include "support/walk_plans.h"

namespace tarvik::test {

// The operator's steps through the Application, whatever plays the instrument.
class AppWorkflowSteps : public ::testing::Test {
  protected:
    // Initialises the Application with the instrument's port named `device`.
    void SetUpApp(const std::string& device) {
        app_.Initialise();
        UseInstrumentPort(app_, device);
        cookie_ = app_.Data().Events().Advise([this](int code, std::int32_t, std::int32_t) {
            events_.push_back(code);
            return 0;
        });
    }
    void TearDown() override {
        ExpectUiFollowsModel();
        app_.Data().Events().Unadvise(cookie_);
        if (app_.Communicator().Collecting())
            app_.Communicator().StopCollection();
    }

    // The window shows what the model says: tabs, title and the visible page.
    void ExpectUiFollowsModel() {
        const MainWindowModel& w = app_.Window();
        EXPECT_EQ(ui_.tabs, w.Tabs().labels);
        EXPECT_EQ(ui_.selected_tab, w.CurrentTab());
        EXPECT_EQ(ui_.title, w.Title());
        switch (w.Page()) {
            case VisiblePage::Html:
                EXPECT_EQ(ui_.page, "html:" + w.HtmlPage());
                break;
            case VisiblePage::Data:
                EXPECT_EQ(ui_.page, "data");
                break;
            case VisiblePage::Results:
                EXPECT_EQ(ui_.page, "results:" + std::to_string(w.Stage()));
                break;
        }
    }

    int Stage() { return app_.Window().Stage(); }
    int Stations() { return app_.Data().StationCount(); }
    int Selected() { return app_.Data().SelectedStation(); }
    std::string LastMessage() const { return ui_.messages.empty() ? "" : ui_.messages.back().text; }
    std::string LastCaption() const {
        return ui_.messages.empty() ? "" : ui_.messages.back().caption;
    }
    // The notification codes raised since the last call.
    std::vector<int> TakeEvents() { return std::exchange(events_, {}); }
    std::string Recording() { return app_.WorkSession().RecordingFileName().value_or(""); }

    // The panel of the stage refreshed, as the page shows it before a key arrives.
    void Refresh() {
        if (Stage() == 0 || Stage() == 6)
            app_.Information().Fill();
        else
            app_.StationPanel().Fill();
    }
    void Enter() {
        Refresh();
        app_.ResultsEnter();
    }
    void Escape() {
        Refresh();
        app_.ResultsEscape();
    }
    // Types a location (m) into the refreshed station panel and presses Enter.
    void EnterAt(double location) {
        app_.StationPanel().Fill();
        app_.StationPanel().Inputs().location = location;
        app_.StationPanel().InputChanged();
        app_.ResultsEnter();
    }
    // Runs the collection timer until the station is complete (bounded).
    void Collect() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (app_.Window().TimerRunning() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(tick_pause_);
            app_.Window().TimerTick();
        }
        ASSERT_FALSE(app_.Window().TimerRunning()) << "collection did not complete";
    }

    // Connect and start a measurement (stage 0), two profiles a station.
    void Start() {
        app_.Execute("Connect");
        ASSERT_TRUE(app_.IsConnected()) << app_.Communicator().LastError();
        app_.System().SetProfilesPerBurst(2);
        app_.Execute("StartMeasurement");
        ASSERT_EQ(Stage(), 0);
    }
    // From stage 0: site information, then the start edge at `edge` m (stage 2).
    void StartEdge(double edge = 0.0) {
        Enter();
        ASSERT_EQ(Stage(), 1);
        EnterAt(edge);
        ASSERT_EQ(Stage(), 2);
    }
    // From stage 2: a station collected at `location` m (stage 3).
    void Station(double location) {
        EnterAt(location);
        ASSERT_EQ(Stage(), 5);
        Collect();
        ASSERT_EQ(Stage(), 3);
    }
    // A started measurement with the start edge and accepted stations at `locations`,
    // back at stage 2.
    void StartWithStations(const std::vector<double>& locations, double edge = 0.0) {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(StartEdge(edge));
        for (double x : locations) {
            ASSERT_NO_FATAL_FAILURE(Station(x));
            Enter();  // accept
            ASSERT_EQ(Stage(), 2);
        }
    }

    // The stored measurement in a session of its own.
    struct Reopened {
        bool ok = false;
        int stations = 0;
        std::vector<double> locations;
        std::vector<double> userDepths;  // m, missing as 32767
    };
    static Reopened Reopen(const std::string& path) {
        WorkSession session;
        Reopened r;
        r.ok = session.OpenFile(path);
        r.stations = session.Data().StationCount();
        for (const StationEntry& s : session.Data().Stations())
            r.locations.push_back(s.location);
        if (const DoubleArray* d = session.Data().StationColumn("UserWaterDepth")) {
            for (std::size_t i = 0; i < d->Count(); ++i)
                r.userDepths.push_back(d->IsValid(i) ? d->Value(i) : 32767.0);
        }
        return r;
    }

    ScriptedUserInterface ui_;
    Application app_{ui_, Application::Options{}};
    std::vector<int> events_;
    int cookie_ = 0;
    // Between ticks of the collection timer while collecting.
    std::chrono::milliseconds tick_pause_{50};
};

// The simulator process, made before the Application and ended after it.
struct SimulatorProcessHolder {
    SimProcess sim_{{"--speed", "50", "--profiles", "2"}};
};

// The steps against the instrument simulator on a real pseudo-terminal.
class AppWorkflowTest : protected SimulatorProcessHolder, public AppWorkflowSteps {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.Started());
        SetUpApp(sim_.Device());
    }
};

}  // namespace tarvik::test
