#include "app/station_workflow.h"

#include <algorithm>

#include "app/main_window_model.h"
#include "app/user_interface.h"
#include "file/work_session.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

void StationWorkflow::Process() {
    COrvProcessedData& data = ctx_.data;
    data.ProcessProfileRange(0, data.ProfileCount());
}

void StationWorkflow::SaveRecording(const char* failureCaption) {
    WorkSession& session = session_;
    const std::string name = session.RecordingFileName().value_or(session.SaveFileName());
    if (name.empty() || !session.Save(name, true)) {
        ctx_.ui.MessageBox("Failed to save data file.", failureCaption);
    }
}

void StationWorkflow::GoToStage(int stage) {
    // The stage changes before the event goes out, so a view that reads the stage while handling
    // it finds the new one.
    ctx_.window.ShowStationStage(stage);
    ctx_.host.NotifyViews(kEventStationOrStage);
}

void StationWorkflow::OkNewStation() {
    COrvProcessedData& data = ctx_.data;
    MainWindowModel& window = ctx_.window;
    const int stage = window.Stage();
    // At stages 4 and 6 the selection is left alone; at the others it moves one past the station
    // recorded last, for example from 3 to 4.
    if (stage != 4 && stage != 6)
        data.SetSelectedStation(data.LatestStation() + 1);
    switch (stage) {
        case 0:
        case 1:
            Process();
            window.SetTabs(3, -1);
            GoToStage(stage + 1);
            break;
        case 2:
        case 3:
        case 5:
            Process();
            window.SetTabs(3, -1);
            // The stage is collecting before collection starts: the timer's first tick may
            // already find the station complete and move on.
            GoToStage(5);
            ctx_.host.Execute("StartStation");
            break;
        case 4:
            Process();
            SaveRecording("End Edge");
            ctx_.host.NotifyViews(kEventDataSet);
            window.SetTabs(4, -1);
            GoToStage(6);
            break;
        // Ends the measurement instead of entering another stage. The save runs before the
        // recording is finished and the port closed. GoToStage is not used because the data page
        // replaces the station stage, so the event is sent here directly.
        case 6: {
            Process();
            SaveRecording("End Edge");
            ctx_.system.SetFileStatus(2);
            data.SetFinished(true);
            session_.FinishRecording();
            ctx_.host.ClosePort();
            ctx_.host.NotifyViews(kEventDataSet);
            window.SetTabs(5, -1);
            window.ShowDataPage();
            ctx_.host.NotifyViews(kEventStationOrStage);
            break;
        }
        default:
            break;
    }
}

void StationWorkflow::CancelStation() {
    COrvProcessedData& data = ctx_.data;
    MainWindowModel& window = ctx_.window;
    switch (window.Stage()) {
        case 0:
            data.Reset();
            // The measurement is gone: its name must not stay as the title and the save target.
            session_.SetRecordingFileName("");
            ctx_.host.NotifyViews(kEventDataSet);
            window.ShowHtmlPage("");
            window.SetTabs(1, 1);
            ctx_.host.NotifyViews(kEventStationOrStage);
            break;
        case 1:
            data.DeleteStation(0);
            ctx_.host.NotifyViews(kEventDataSet);
            window.SetTabs(2, 2);
            GoToStage(0);
            break;
        case 2:
            data.SetSelectedStation(data.LatestStation());
            Process();
            if (data.StationCount() == 1) {
                data.DeleteStation(0);
                ctx_.host.NotifyViews(kEventDataSet);
                GoToStage(1);
            } else {
                GoToStage(3);
            }
            break;
        case 4:
            data.SetSelectedStation(data.LatestStation());
            Process();
            GoToStage(3);
            break;
        case 6:
            data.DeleteStation(data.LatestStation());  // the end edge
            data.SetSelectedStation(data.LatestStation());
            Process();
            // The views drop the deleted station; a stage change alone only redraws them.
            ctx_.host.NotifyViews(kEventDataSet);
            GoToStage(4);
            break;
        default:
            break;
    }
}

void StationWorkflow::AcceptStation() {
    SaveRecording("Accept Station Data");
    Process();
    GoToStage(2);
}

void StationWorkflow::RepeatStation() {
    COrvProcessedData& data = ctx_.data;
    // The station recorded last: the list is in order of location, so working towards smaller
    // locations puts it anywhere but at the end.
    data.DeleteStation(data.LatestStation());
    data.ReprocessAll();
    ctx_.host.NotifyViews(kEventDataSet);
    GoToStage(2);
}

bool StationWorkflow::CanEndSection() const {
    const MainWindowModel& window = ctx_.window;
    return window.Stage() == 3 && window.Page() == VisiblePage::Results && ctx_.host.IsConnected();
}

void StationWorkflow::EndSection() {
    if (!CanEndSection())
        return;
    ctx_.data.ReprocessAll();
    SaveRecording("Accept Station Data");
    GoToStage(4);
}

int SelectableMaximum(int count, bool connected, int stage) {
    if (!connected)
        return count - 1;
    switch (stage) {
        case 1:
            return 0;
        // At stages 2 and 4 the index one past the list is selectable too: it stands for the
        // station being entered. With 5 stations the maximum is 5 here and 4 when not connected.
        case 2:
        case 4:
            return count;
        default:
            return count - 1;
    }
}

void StationWorkflow::MoveSelection(int delta) {
    COrvProcessedData& data = ctx_.data;
    // An empty list gives a maximum of -1, and std::clamp is undefined when its upper bound lies
    // below the lower one, hence the floor of 0.
    const int maximum =
        std::max(tarvik::SelectableMaximum(data.StationCount(), ctx_.host.IsConnected(),
                                           ctx_.window.Stage()),
                 0);
    data.SetSelectedStation(std::clamp(data.SelectedStation() + delta, 0, maximum));
    Process();
    ctx_.host.NotifyViews(kEventStationOrStage);
}

}  // namespace tarvik
